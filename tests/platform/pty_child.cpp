/*
 * Runs a callable in a forked child on its own pseudo-terminal and brings the string it returns
 * back through a separate pipe, so terminal output and result never mix. The parent keeps the
 * terminal's master side: keystrokes go in through it, and drain() collects what the child prints.
 * The waiting methods call drain() on every pass, because a child that fills the terminal's buffer
 * would block and never finish.
 */
#include "pty_child.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <pty.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace qortest {

PtyChild::PtyChild(const std::function<std::string()>& body, unsigned short columns, unsigned short rows) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    // winsize takes rows first, the reverse of this constructor's parameters.
    winsize size{rows, columns, 0, 0};
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
        close(pipeFds[0]);
        setenv("TERM", "xterm", 1);
        const std::string text = body();
        ssize_t ignored = write(pipeFds[1], text.data(), text.size());
        (void)ignored;
        // _exit skips the exit handlers and stdio buffers copied from the test process, which
        // would otherwise run or be flushed twice.
        _exit(0);
    }
    // While the parent held this write end, result() would never see end of file.
    close(pipeFds[1]);
    resultFd_ = pipeFds[0];
}

PtyChild::~PtyChild() {
    // A status of -1 means the child has not been reaped, so pid_ still belongs to it.
    if (pid_ > 0 && status_ == -1) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (resultFd_ >= 0) close(resultFd_);
}

void PtyChild::drain() {
    char buf[4096];
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) break;
        screen_.append(buf, static_cast<std::size_t>(n));
    }
}

bool PtyChild::waitForRawMode() {
    for (int i = 0; i < 500; ++i) {
        drain();
        termios mode{};
        if (tcgetattr(master_, &mode) == 0 && !(mode.c_lflag & ICANON)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool PtyChild::terminalIsCooked() {
    termios mode{};
    return tcgetattr(master_, &mode) == 0 && (mode.c_lflag & ICANON) && (mode.c_lflag & ECHO);
}

void PtyChild::type(const std::string& bytes) {
    ssize_t ignored = write(master_, bytes.data(), bytes.size());
    (void)ignored;
}

void PtyChild::signal(int sig) { kill(pid_, sig); }

std::string PtyChild::result() {
    std::string text;
    char buf[4096];
    // Only idle polls count, 20 ms each, so 500 of them end the wait.
    for (int waited = 0; waited < 10000;) {
        drain();
        pollfd p{resultFd_, POLLIN, 0};
        if (poll(&p, 1, 20) == 0) {
            waited += 20;
            continue;
        }
        const ssize_t n = read(resultFd_, buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    for (int i = 0; i < 500 && status_ == -1; ++i) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // This is the raw wait status: exit code 1 is stored as 256.
            status_ = status;
            break;
        }
        drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return text;
}

}  // namespace qortest

#include "platform/time_limit.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qor::platform {
namespace {

constexpr int kAnswerFd = 3;

// In the child: only the answer pipe stays open, so a child left stuck holds no pipe or file
// of the run (a caller reading the run's output to its end is not kept waiting by it).
[[noreturn]] void answerAndExit(const std::function<std::string()>& call, int writeEnd) {
    std::signal(SIGINT, SIG_DFL);
    const int nothing = ::open("/dev/null", O_RDWR);
    if (writeEnd != kAnswerFd) {
        ::dup2(writeEnd, kAnswerFd);
        ::close(writeEnd);
    }
    if (nothing >= 0) {
        for (int fd = 0; fd < kAnswerFd; ++fd) ::dup2(nothing, fd);
        if (nothing > kAnswerFd) ::close(nothing);
    }
    ::close_range(kAnswerFd + 1, ~0U, 0);
    const std::string bytes = call();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(kAnswerFd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ::_exit(1);
        done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
}

// A killed child whose kernel call can be interrupted (a FUSE request, an NFS mount with
// intr or soft) ends at once and is reaped here, so it leaves nothing behind; one stuck for
// good (uninterruptible sleep) stays until its call returns, and goes to init when this
// process exits.
void reapKilled(pid_t child) {
    constexpr int Tries = 20;  // 100 ms in all
    for (int i = 0; i < Tries; ++i) {
        const pid_t done = ::waitpid(child, nullptr, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR)) return;
        ::usleep(5000);
    }
}

}  // namespace

LimitedAnswer answerInChild(const std::function<std::string()>& call, std::chrono::milliseconds limit) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return {};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return {};
    }
    if (child == 0) {
        ::close(ends[0]);
        answerAndExit(call, ends[1]);
    }
    ::close(ends[1]);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string bytes;
    bool ended = false;
    while (!ended) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd wait{ends[0], POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char piece[512];
        const ssize_t n = ::read(ends[0], piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ended = true;
        else
            bytes.append(piece, static_cast<std::size_t>(n));
    }
    ::close(ends[0]);
    if (!ended) {
        ::kill(child, SIGKILL);
        reapKilled(child);
        return {std::nullopt, true};
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return {bytes, false};
}

}  // namespace qor::platform

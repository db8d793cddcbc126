#include "platform/terminal.h"

#include "platform/break_signal.h"
#include "platform/machine.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace qor::platform {

namespace {

// The mode of the terminal before a raw read: the one piece of process state that exit and
// signal handlers must reach to put the terminal back.
struct SavedMode {
    volatile std::sig_atomic_t active = 0;
    int fd = -1;
    termios mode{};
};
SavedMode savedMode;

struct Sequence {
    const char* bytes;
    int key;
};

// What terminals send for the extended keys the program reads.
const Sequence sequences[] = {
    {"\x1b[A", key::Up},    {"\x1b[B", key::Down},     {"\x1b[C", key::Right}, {"\x1b[D", key::Left},
    {"\x1bOA", key::Up},    {"\x1bOB", key::Down},     {"\x1bOC", key::Right}, {"\x1bOD", key::Left},
    {"\x1b[21~", key::F10}, {"\x1b[Z", key::ShiftTab},
};

// Signals that end the run while the terminal may be raw: put it back, then die as before.
const int fatalSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGABRT};

void restoreAndReraise(int sig) {
    restoreTerminal();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

constexpr std::size_t fatalSignalCount = sizeof fatalSignals / sizeof fatalSignals[0];

// While the terminal is raw, a fatal signal that would kill the run outright puts the
// terminal back first. The guards are removed again with raw mode, so that the program's own
// handlers and ncurses see the signals as they left them.
class SignalGuards {
public:
    void install() {
        for (std::size_t i = 0; i < fatalSignalCount; ++i) {
            struct sigaction current {};
            guarded_[i] = sigaction(fatalSignals[i], nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
                          current.sa_handler == SIG_DFL;
            if (!guarded_[i]) continue;
            struct sigaction guard {};
            guard.sa_handler = restoreAndReraise;
            sigemptyset(&guard.sa_mask);
            sigaction(fatalSignals[i], &guard, nullptr);
        }
    }
    void remove() {
        for (std::size_t i = 0; i < fatalSignalCount; ++i) {
            if (guarded_[i]) std::signal(fatalSignals[i], SIG_DFL);
            guarded_[i] = false;
        }
    }

private:
    bool guarded_[fatalSignalCount] = {};
};

void guardTerminalMode(SignalGuards& guards) {
    static const bool atExitRegistered = std::atexit(restoreTerminal) == 0;
    (void)atExitRegistered;
    guards.install();
}

bool enterRawMode(int fd, SignalGuards& guards) {
    termios mode{};
    if (tcgetattr(fd, &mode) != 0) return false;
    guardTerminalMode(guards);
    savedMode.fd = fd;
    savedMode.mode = mode;
    savedMode.active = 1;
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IXON);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &mode) == 0;
}

// One byte, waiting at most `waitMs` (-1: for ever). False at the end, on an error, or when
// a user break (Ctrl-C, which raw mode still turns into SIGINT) interrupted the wait.
bool readByte(int fd, char& byte, int waitMs) {
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, waitMs);
        if (ready < 0 && errno == EINTR && !BreakSignal::pending()) continue;
        if (ready <= 0) return false;
        const ssize_t n = read(fd, &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        return n == 1;
    }
}

// An escape sequence the program does not know: read on to its final byte (40h to 7Eh),
// so that its parameters do not come out as keys.
void skipRestOfSequence(int fd, char last) {
    auto isFinal = [](char c) { return c >= 0x40 && c <= 0x7E; };
    char byte = last;
    while (!isFinal(byte) && readByte(fd, byte, 50)) {}
}

int readOneKey(int fd) {
    for (;;) {
        char byte;
        if (!readByte(fd, byte, -1)) return key::Escape;
        std::string bytes(1, byte);
        KeyDecode d = decodeTerminalKey(bytes);
        while (d.more && bytes.size() < 8 && readByte(fd, byte, 50)) {
            bytes += byte;
            d = decodeTerminalKey(bytes);
        }
        if (d.more) d = decodeTerminalKey(bytes.substr(0, 1));  // a lone ESC
        if (d.key != 0) return d.key;
        skipRestOfSequence(fd, bytes.back());
    }
}

}  // namespace

void restoreTerminal() {
    if (savedMode.active) {
        tcsetattr(savedMode.fd, TCSANOW, &savedMode.mode);
        savedMode.active = 0;
    }
}

KeyDecode decodeTerminalKey(const std::string& bytes) {
    if (bytes.empty()) return {0, true};
    if (bytes[0] != '\x1b') {
        const unsigned char c = static_cast<unsigned char>(bytes[0]);
        if (c == 0x7F) return {key::Backspace, false};
        if (c == '\n') return {key::Enter, false};
        return {c, false};
    }
    for (const auto& s : sequences)
        if (bytes == s.bytes) return {s.key, false};
    const bool prefix = std::any_of(std::begin(sequences), std::end(sequences),
                                    [&](const Sequence& s) { return std::string(s.bytes).starts_with(bytes); });
    if (prefix) return {bytes.size() == 1 ? key::Escape : 0, true};
    return {bytes.size() == 1 ? key::Escape : 0, false};  // an unknown sequence: no key
}

Terminal::~Terminal() {
    restoreTerminal();
    if (fd_ >= 0) close(fd_);
}

bool Terminal::available() {
    if (fd_ == -2) fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    return fd_ >= 0;
}

void Terminal::teletype(const std::string& text) {
    if (!available()) {
        std::cout << std::flush;  // what stands in standard output comes first
        std::cerr << text << std::flush;
        return;
    }
    std::cout << std::flush;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

int Terminal::readKey() {
    if (!available()) return key::Escape;
    std::cout << std::flush;
    SignalGuards guards;
    const bool raw = enterRawMode(fd_, guards);
    const int k = raw ? readOneKey(fd_) : key::Escape;
    restoreTerminal();
    guards.remove();
    return k;
}

}  // namespace qor::platform

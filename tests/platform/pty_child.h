// Runs a piece of a test in a child process whose controlling terminal is a fresh
// pseudo-terminal, so terminal code can be tested without the tester's own terminal.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

namespace qortest {

class PtyChild {
public:
    // `body` runs in the child; what it returns is handed to result(). The child's terminal
    // has the given size and TERM=xterm.
    explicit PtyChild(const std::function<std::string()>& body, unsigned short columns = 80, unsigned short rows = 25);
    ~PtyChild();
    PtyChild(const PtyChild&) = delete;
    PtyChild& operator=(const PtyChild&) = delete;

    bool started() const { return pid_ > 0; }
    // Waits (at most ~5 s) until the child's terminal is out of canonical mode.
    bool waitForRawMode();
    // True when the terminal is in canonical mode with echo, as a shell leaves it.
    bool terminalIsCooked();
    void type(const std::string& bytes);
    void signal(int sig);
    // Waits for the child to end; its result text and how it ended.
    std::string result();
    int exitStatus() const { return status_; }
    // Everything the child wrote to its terminal so far.
    const std::string& screen() const { return screen_; }

private:
    void drain();
    pid_t pid_ = -1;
    int master_ = -1;
    int resultFd_ = -1;
    int status_ = -1;
    std::string screen_;
};

}  // namespace qortest

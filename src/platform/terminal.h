// The teletype and keyboard of this host: /dev/tty, read a key at a time in raw mode. The
// terminal's own mode is put back after every key, at exit and when a signal ends the run.
#pragma once

#include <string>

namespace qor::platform {

class Terminal {
public:
    Terminal() = default;
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // True when the process has a terminal (/dev/tty opens).
    bool available();
    // Writes the text unbuffered; without a terminal it goes to standard error.
    void teletype(const std::string& text);
    // Waits for one key: characters as their code, extended keys as scan code << 8 (F10 4400h,
    // arrows), Enter as 0Dh. ESC when there is no terminal or it is closed.
    int readKey();

private:
    int fd_ = -2;  // -2: not opened yet; -1: no terminal
};

// Decodes the bytes a terminal sends for one key press; `more` tells whether `bytes` may be
// the start of a longer sequence (wait for more bytes then).
struct KeyDecode {
    int key = 0;
    bool more = false;
};
KeyDecode decodeTerminalKey(const std::string& bytes);

// Puts back the mode the terminal had before a raw read (safe in a signal handler).
void restoreTerminal();

}  // namespace qor::platform

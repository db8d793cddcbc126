// The user break: SIGINT only raises a flag; the machine's services poll it on entry and call
// the program's handler there, as DOS delivers a break at its next call.
#pragma once

#include <functional>

namespace qor::platform {

class BreakSignal {
public:
    // Installs the SIGINT catcher; false when the signal cannot be caught.
    bool install(std::function<void()> handler);
    // Calls the handler when a break arrived since the last poll (once per break).
    void poll();

    // Raises the flag as SIGINT does (for the machine's own tests).
    static void raiseFlag();
    // True while a break waits for its poll: a wait for a key gives up, so that the break
    // is delivered at once rather than after the next key.
    static bool pending();

private:
    std::function<void()> handler_;
    bool inHandler_ = false;
};

}  // namespace qor::platform

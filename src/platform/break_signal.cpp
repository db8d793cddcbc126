#include "platform/break_signal.h"

#include <csignal>
#include <exception>

namespace qor::platform {

namespace {

// Set by the signal catcher, cleared by poll(): the only thing a catcher may safely touch.
volatile std::sig_atomic_t breakArrived = 0;

void catchBreak(int) { breakArrived = 1; }

}  // namespace

bool BreakSignal::install(std::function<void()> handler) {
    struct sigaction action {};
    action.sa_handler = catchBreak;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sigaction(SIGINT, &action, nullptr) != 0) return false;
    handler_ = std::move(handler);
    return true;
}

void BreakSignal::poll() {
    // The handler may end the run by throwing; never while an exception is on its way.
    if (!breakArrived || inHandler_ || !handler_ || std::uncaught_exceptions() > 0) return;
    breakArrived = 0;
    inHandler_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{inHandler_};
    handler_();
}

void BreakSignal::raiseFlag() { breakArrived = 1; }
bool BreakSignal::pending() { return breakArrived != 0; }

}  // namespace qor::platform

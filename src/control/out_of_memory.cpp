#include "control/memory.h"

#include "control/messages.h"
#include "control/run.h"
#include "control/screen_output.h"

#include <new>

namespace qor::control {

void outOfMemoryStop(Run& run) {
    bell(run);
    try {
        report(run, 82);
    } catch (const std::bad_alloc&) {
        // no memory left even for the message: the stop goes on without it
    }
    run.abort = true;
    run.machine.teletype("\n\n");
    throw RunExit{1};
}

}  // namespace qor::control

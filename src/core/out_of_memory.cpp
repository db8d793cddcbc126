#include "core/memory.h"

#include "core/messages.h"
#include "core/run.h"
#include "core/screen_output.h"

#include <new>

namespace qor::core {

void outOfMemoryStop(Run& run) {
    bell(run);
    try {
        report(run, msg::OutOfMemory);
    } catch (const std::bad_alloc&) {
        // no memory left even for the message: the stop goes on without it
    }
    run.abort = true;
    run.machine.bios().teletype("\n\n");
    throw RunExit{1};
}

}  // namespace qor::core

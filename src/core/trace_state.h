// What the debug trace and the memory accounting keep for one run.
#pragma once

#include <cstdint>
#include <memory>

namespace qor::platform {
class File;
}

namespace qor::core {

struct TraceState {
    std::shared_ptr<platform::File> debugFile;  // KXDEBUG.TXT under DEBUGFILE
    int debugFileState = 0;                     // 0 not opened, 1 open, -1 failed
    std::int64_t bytesInUse = 0;                // running total of the counted blocks
    std::int64_t peakBytes = 0;
    std::int64_t blocks = 0;
    bool accounting = false;          // DEBUG M or MEMSIZE: the total is shown
    bool traceMemory = false;         // DEBUG M
    std::int64_t reportInterval = 0;  // MEMSIZE, 0 when not given
};

}  // namespace qor::core

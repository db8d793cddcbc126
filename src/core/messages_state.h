// What the message reporter keeps for one run.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace qor::platform {
class File;
}

namespace qor::core {

struct MessageState {
    std::string arg1, arg2;                     // argument texts, emptied after every report
    std::optional<std::string> onErrorLetters;  // ONERROR, copied at the first report
    bool abortedOnce = false;                   // "Execution aborted" shown
    std::string lastInternalSource;             // internal-error de-duplication
    int lastInternalLine = -1;
    int runLogState = 0;                     // 0 not opened, 1 open, -1 failed
    std::shared_ptr<platform::File> runLog;  // QOR.LOG
};

}  // namespace qor::core

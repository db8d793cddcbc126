#include "autorun/save_after_run.h"

#include "autorun/autorun_record.h"
#include "core/messages.h"
#include "core/run.h"
#include "identity/state_record.h"

namespace qor::autorun {

namespace {
namespace at {
// The positions this file's messages and traces name: numbers fixed once, so that a
// message stays the same when the code around it moves.
enum Position : int {
    StateFileNotOpened = 16,
};
}  // namespace at
}  // namespace

bool saveAfterRun(Run& run) {
    fillAutorunRecord(run);
    switch (identity::saveStateRecord(run)) {
        case identity::StateSave::Saved: return true;
        case identity::StateSave::NotOpened:
            core::reportInternalError(run, "auto", at::StateFileNotOpened);
            return false;
        case identity::StateSave::NotWritten: return false;
    }
    return false;
}

}  // namespace qor::autorun

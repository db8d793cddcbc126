#include "autorun/save_after_run.h"

#include "autorun/autorun_record.h"
#include "core/messages.h"
#include "core/run.h"
#include "identity/state_record.h"

namespace qor::autorun {

bool saveAfterRun(Run& run) {
    fillAutorunRecord(run);
    switch (identity::saveStateRecord(run)) {
        case identity::StateSave::Saved:
            return true;
        case identity::StateSave::NotOpened:
            core::reportInternalError(run, "auto", __LINE__);
            return false;
        case identity::StateSave::NotWritten:
            return false;
    }
    return false;
}

}  // namespace qor::autorun

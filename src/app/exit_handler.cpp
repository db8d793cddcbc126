#include "app/exit_handler.h"

#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/screen_output.h"
#include "core/text_utils.h"
#include "output/dataset.h"
#include "output/output_lifecycle.h"

#include <new>
#include <string>

namespace qor::app {

using namespace qor::core;

namespace {

bool nomsgHas(const Run& run, char letter) {
    return optionGiven(run, opt::NOMSG) && containsLetter(optionValue(run, opt::NOMSG), letter);
}

// The run is already ending: a message that would end it again (a fatal row, ONERROR) or a
// failed allocation only cuts the step short.
template <typename Step>
void asFarAsItGoes(Step step) {
    try {
        step();
    } catch (const RunExit&) {
    } catch (const std::bad_alloc&) {}
}

void takeBackUnfinishedOutput(Run& run) {
    if (run.output.state != OutputState::Open) return;
    const std::string path = run.output.path;
    // SAVEFILE keeps the records written before the abnormal end: they reach the file whole,
    // under its lock, as at a normal close. Without it, or after a failed write, a shared
    // file gets none of the unfinished run's records.
    const bool keep = optionGiven(run, opt::SAVEFILE) && !output::writeFailed(run);
    asFarAsItGoes([&] {
        if (!keep) output::withdrawPending(run);
        output::closebasedata(run, output::Finish::AbnormalEnd);
    });
    if (path.empty() || (optionGiven(run, opt::SAVEFILE) && !output::writeFailed(run))) return;
    asFarAsItGoes([&] {
        if (output::discardOutput(run) && !nomsgHas(run, 'F')) showLine(run, "File has been deleted: ", path);
    });
}

}  // namespace

void runExitHandler(Run& run) {
    takeBackUnfinishedOutput(run);
    if (nomsgHas(run, 'E') || run.autoRun) return;
    asFarAsItGoes([&] { showLine(run, "End of program run."); });
}

void ringBellAtExit(Run& run) {
    if (!run.ringBell) return;
    run.ringBell = false;  // once, however the run ends
    bell(run);
}

}  // namespace qor::app

#include "core/break_handler.h"

#include "core/option_table.h"
#include "core/run.h"

#include <string>

namespace qor::core {

namespace {

constexpr const char* question = "\a\n\n\rQOR: User break -- abort processing (Y/N)? ";

[[noreturn]] void abortRun(Run& run) {
    run.abort = true;
    run.machine.bios().teletype("\n\n");
    throw RunExit{1};
}

bool userConfirmsAbort(Run& run) {
    run.machine.bios().teletype(question);
    int key = run.machine.bios().readKey();
    run.machine.bios().teletype("\r");
    return key == 'y' || key == 'Y';
}

}  // namespace

BreakAction breakAction(const Run& run) {
    char letter = ' ';
    if (optionGiven(run, opt::BREAK)) {
        std::string value = optionValue(run, opt::BREAK);
        if (!value.empty()) letter = value.front();
    }
    if (letter == 'N') return BreakAction::Ignore;
    if (letter == 'Q') return BreakAction::Quit;
    return BreakAction::Ask;
}

void onUserBreak(Run& run) {
    switch (breakAction(run)) {
        case BreakAction::Ignore: return;
        case BreakAction::Quit: abortRun(run);
        case BreakAction::Ask:
            if (userConfirmsAbort(run)) abortRun(run);
            return;
    }
}

void installUserBreak(Run& run) {
    if (optionGiven(run, opt::NOSIG)) return;
    const bool installed = run.machine.console().installBreakHandler([&run] { onUserBreak(run); });
    if (!installed) {
        run.machine.console().err("Can't set sh. Executing aborted.\n");
        throw RunExit{1};
    }
}

}  // namespace qor::core

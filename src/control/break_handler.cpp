#include "control/break_handler.h"

#include "control/option_table.h"
#include "control/run.h"

#include <iostream>
#include <string>

namespace qor::control {

namespace {

constexpr const char* question = "\a\n\n\rQOR: User break -- abort processing (Y/N)? ";

[[noreturn]] void abortRun(Run& run) {
    run.abort = true;
    run.machine.teletype("\n\n");
    throw RunExit{1};
}

bool userConfirmsAbort(Run& run) {
    run.machine.teletype(question);
    int key = run.machine.readKey();
    run.machine.teletype("\r");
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
    case BreakAction::Ignore:
        return;
    case BreakAction::Quit:
        abortRun(run);
    case BreakAction::Ask:
        if (userConfirmsAbort(run)) abortRun(run);
        return;
    }
}

void installUserBreak(Run& run) {
    if (optionGiven(run, opt::NOSIG)) return;
    const bool installed = run.machine.installBreakHandler([&run] { onUserBreak(run); });
    if (!installed) {
        std::cerr << "Can't set sh. Executing aborted.\n" << std::flush;
        throw RunExit{1};
    }
}

}  // namespace qor::control

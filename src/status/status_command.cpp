// STATUS and the small commands beside it.
#include "status/status_command.h"

#include "status/status_state.h"
#include "identity/identity_state.h"
#include "core/command_line.h"
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "output/dataset.h"
#include "status/captures.h"
#include "status/dos_version.h"
#include "status/drives.h"
#include "identity/id_form.h"
#include "status/request_types.h"
#include "status/status_items.h"
#include "status/status_output.h"
#include "status/status_report.h"

#include <string>
#include <vector>

namespace qor::status {

namespace {

void fixSwitches(Run& run) {
    auto& st = state(run);
    if (st.switchesFixed) return;
    st.switchesFixed = true;
    st.unpackedLines = core::optionGiven(run, opt::UNPACKFIELDS) && run.output.isOpen();
    st.description = core::optionGiven(run, opt::DESC);
}

void markSkipped(Run& run) {
    std::string list;
    if (core::optionGiven(run, opt::NOSTATUS)) list = core::optionValue(run, opt::NOSTATUS);
    if (core::optionGiven(run, opt::NOSTATUSEND) && run.output.isOpen())
        list += "," + core::optionValue(run, opt::NOSTATUSEND);
    for (const std::string& word : core::splitWords(list, ", \t")) {
        int index = findRequestType(word);
        if (index < 0)
            core::report(run, msg::UnknownStatusRequest, word);
        else
            state(run).done[static_cast<std::size_t>(index)] = true;
    }
}

void runType(Run& run, std::size_t index) {
    const RequestType& type = requestTypes()[index];
    state(run).done[index] = true;
    if ((type.flags & NotUnderOs2) && isOs2Box(run)) {
        core::showLine(run, "Status function not performed under OS/2: ", type.description);
        return;
    }
    traceLetter(run, 'I', std::string("Processing ") + type.description + " data");
    type.capture(run);
}

void runAllPending(Run& run) {
    for (std::size_t i = 0; i < requestTypes().size(); ++i)
        if (!state(run).done[i]) runType(run, i);
}

// The words after the command word: the parser keeps them in the file specification list.
std::vector<std::string> typeArguments(const Run& run) {
    std::vector<std::string> out;
    for (const std::string& word : run.fileSpecs)
        if (!word.empty()) out.push_back(word);
    return out;
}

// Under ASK: the ID form, the saved IDs, then the output dataset. False when STATUS stops.
bool askBeforeCapture(Run& run) {
    if (!identity::askForIds(run)) return false;
    if (identity::state(run).formCompleted && core::optionGiven(run, opt::SAVEIDS)) identity::saveIds(run);
    if (run.output.requested && !run.output.isOpen() && !output::openbasedata(run)) return false;
    return true;
}

// Each word names a type to run once; "*" runs every type not run yet and ends the list.
void runRequestedTypes(Run& run) {
    std::vector<std::string> arguments = typeArguments(run);
    if (arguments.empty()) arguments.push_back("*");
    for (const std::string& argument : arguments) {
        if (argument == "*") {
            runAllPending(run);
            return;
        }
        int index = findRequestType(argument);
        if (index < 0)
            core::report(run, msg::UnknownStatusRequest, argument);
        else if (!state(run).done[static_cast<std::size_t>(index)])
            runType(run, static_cast<std::size_t>(index));
    }
}

}  // namespace

bool statusCommand(Run& run) {
    fixSwitches(run);
    state(run).done.fill(false);
    clearItems(run);
    // The skip list is taken before ASK opens the dataset: NOSTATUSEND counts only for an
    // output file that was open when STATUS began.
    markSkipped(run);
    if (core::optionGiven(run, opt::ASK) && !run.autoRun && !identity::state(run).autorunDecisionStarted) {
        if (!askBeforeCapture(run)) return true;
    }
    // The unpacked-lines switch needs the dataset that ASK may only just have opened.
    if (!state(run).unpackedLines && core::optionGiven(run, opt::UNPACKFIELDS) && run.output.isOpen())
        state(run).unpackedLines = true;
    runRequestedTypes(run);
    printStatusReport(run);
    return true;
}

bool resetCommand(Run&) { return true; }

bool testMcaCommand(Run& run) {
    run.machine.console().out("Testing MCA");
    return true;
}

bool testExtCommand(Run& run) {
    captureExtendedAndExpanded(run);
    return true;
}

bool testEqCommand(Run& run) {
    for (char letter = 'A'; letter <= 'V'; ++letter)
        run.machine.console().out(format("Drive %c: removable: %d\n", letter, isDriveRemovable(run, letter) ? 1 : 0));
    throw RunExit{1};
}

bool testLocCommand(Run& run) {
    run.machine.console().out(format("Local drives are : %s\n", localDriveLetters(run).c_str()));
    return true;
}

}  // namespace qor::status

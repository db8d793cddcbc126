// STATUS and the small commands beside it.
#include "status/status_command.h"

#include "control/command_line.h"
#include "control/messages.h"
#include "control/option_table.h"
#include "control/run.h"
#include "output/dataset.h"
#include "status/captures.h"
#include "status/dos_version.h"
#include "status/drives.h"
#include "status/id_form.h"
#include "status/request_types.h"
#include "status/status_items.h"
#include "status/status_output.h"
#include "status/status_report.h"

#include <iostream>
#include <string>
#include <vector>

namespace qor::status {

namespace {

constexpr int kUnrecognizableRequest = 36;

void fixSwitches(Run& run) {
    auto& st = run.status;
    if (st.switchesFixed) return;
    st.switchesFixed = true;
    st.unpackedLines = control::optionGiven(run, opt::UNPACKFIELDS) && run.output.open;
    st.description = control::optionGiven(run, opt::DESC);
}

void markSkipped(Run& run) {
    std::string list;
    if (control::optionGiven(run, opt::NOSTATUS)) list = control::optionValue(run, opt::NOSTATUS);
    if (control::optionGiven(run, opt::NOSTATUSEND) && run.output.open)
        list += "," + control::optionValue(run, opt::NOSTATUSEND);
    for (const std::string& word : control::splitWords(list, ", \t")) {
        int index = findRequestType(word);
        if (index < 0)
            control::report(run, kUnrecognizableRequest, word);
        else
            run.status.done[static_cast<std::size_t>(index)] = true;
    }
}

void runType(Run& run, std::size_t index) {
    const RequestType& type = requestTypes()[index];
    run.status.done[index] = true;
    if ((type.flags & NotUnderOs2) && isOs2Box(run)) {
        control::showLine(run, "Status function not performed under OS/2: ", type.description);
        return;
    }
    traceLetter(run, 'I', std::string("Processing ") + type.description + " data");
    type.capture(run);
}

void runAllPending(Run& run) {
    for (std::size_t i = 0; i < requestTypes().size(); ++i)
        if (!run.status.done[i]) runType(run, i);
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
    if (!askForIds(run)) return false;
    if (run.status.formCompleted && control::optionGiven(run, opt::SAVEIDS)) saveIds(run);
    if (run.output.requested && !run.output.open && !output::openbasedata(run)) return false;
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
            control::report(run, kUnrecognizableRequest, argument);
        else if (!run.status.done[static_cast<std::size_t>(index)])
            runType(run, static_cast<std::size_t>(index));
    }
}

}  // namespace

bool statusCommand(Run& run) {
    fixSwitches(run);
    run.status.done.fill(false);
    clearItems(run);
    if (control::optionGiven(run, opt::ASK) && !run.autoRun && !run.status.autorunDecisionStarted) {
        if (!askBeforeCapture(run)) return true;
    }
    // The unpacked-lines switch needs the dataset that ASK may only just have opened.
    if (!run.status.unpackedLines && control::optionGiven(run, opt::UNPACKFIELDS) && run.output.open)
        run.status.unpackedLines = true;
    markSkipped(run);
    runRequestedTypes(run);
    printStatusReport(run);
    return true;
}

bool resetCommand(Run&) { return true; }

bool testMcaCommand(Run&) {
    std::cout << "Testing MCA";
    return true;
}

bool testExtCommand(Run& run) {
    captureExtendedAndExpanded(run);
    return true;
}

bool testEqCommand(Run& run) {
    for (char letter = 'A'; letter <= 'V'; ++letter)
        std::cout << format("Drive %c: removable: %d\n", letter, isDriveRemovable(run, letter) ? 1 : 0);
    std::cout.flush();
    throw RunExit{1};
}

bool testLocCommand(Run& run) {
    std::cout << format("Local drives are : %s\n", localDriveLetters(run).c_str());
    return true;
}

}  // namespace qor::status

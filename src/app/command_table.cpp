/*
 * Finds the row of the command word and runs its handler with the per-command state prepared in
 * the Run. The path is lookup, state reset, opening of the output file when the dispatcher is to
 * do it, an optional log line, then the handler. The state must be set before the decision to
 * open, which reads the dataset kind stored there. The same rows also yield help lines at compile
 * time.
 */
#include "app/command_table.h"

#include "app/command_help.h"
#include "autorun/ask_command.h"
#include "autorun/auto_command.h"
#include "app/control_commands.h"
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "inventory/file_commands.h"
#include "network/hllapi.h"
#include "output/dataset.h"
#include "programs/programs_command.h"
#include "status/disk_space.h"
#include "status/status_command.h"

#include <array>
#include <string>

namespace qor::app {

using namespace qor::core;

namespace {

// Where the alias repeats the name, as for ASK, the row gets a short name without a second word to
// type. AUTO alone sets the last field, so it can be typed as AU but runs under the short name ST.
// The array takes its size from the rows.
constexpr auto rows = std::to_array<CommandRow>({
    {"TESTMCA", "", status::testMcaCommand, DatasetKind::None, "", "diagnostic: prints \"Testing MCA\""},
    {"TESTHLL", "", network::testHllCommand, DatasetKind::None, "",
     "diagnostic: sends a test file to the host through the 3270 emulator"},
    {"TESTEXT", "", status::testExtCommand, DatasetKind::None, "",
     "diagnostic: runs the extended and expanded memory capture"},
    {"TESTLOC", "", status::testLocCommand, DatasetKind::None, "", "diagnostic: lists the local drives"},
    {"TESTEQ", "", status::testEqCommand, DatasetKind::None, "",
     "diagnostic: tells for drives A: to V: whether they are removable"},
    {"REPEAT", "RPT", repeatCommand, DatasetKind::None, "",
     "does nothing; the run still opens and finishes a batch output file"},
    {"DISKSPACE", "DS", status::diskSpaceCommand, DatasetKind::DiskSpace, "", "free and used space of the drives"},
    {"SHOWSIZES", "SHOWSIZES", inventory::showSizesCommand, DatasetKind::None, "", "diagnostic: data structure sizes"},
    {"PROGRAMS", "PRO", programs::programsCommand, DatasetKind::Programs, "",
     "programs on the drives, identified by the signature databases"},
    {"FINDEXES", "", programs::findExesCommand, DatasetKind::Programs, "",
     "program search that lists files of the program extensions (see UNKNOWNSW)"},
    {"FILES", "FI", inventory::filesCommand, DatasetKind::Files, "[file ...]",
     "file listing, with directory, drive and extension totals"},
    {"WHERE", "WH", inventory::whereCommand, DatasetKind::Files, "file ...",
     "finds files by name on every drive, from the root"},
    {"BAKS", "BK", inventory::baksCommand, DatasetKind::None, "", "lists the *.BAK files of every drive"},
    {"ANALDISK", "AD", inventory::analDiskCommand, DatasetKind::None, "[file ...]",
     "totals and extension report of the files, without file lines"},
    {"DESTROY", "DESTROY", inventory::destroyCommand, DatasetKind::None, "file ...",
     "file listing that refuses to run without a file argument"},
    {"CHANGEDIR", "CD", changeDirCommand, DatasetKind::None, "file",
     "finds a file and moves to its directory (see QORCDFILE)"},
    {"STATUS", "ST", status::statusCommand, DatasetKind::Status, "[type ...]",
     "status inventory of the machine: hardware, DOS view, network, identity"},
    {"RESET", "RE", status::resetCommand, DatasetKind::None, "", "does nothing and succeeds"},
    {"MAKESHELL", "SHELL", makeShellCommand, DatasetKind::None, "PROGRAMS|MCA|INI ...",
     "empty signature or adapter tables, or QORSHELL.INI"},
    {"AUTO", "AU", autorun::autoCommand, DatasetKind::Status, "",
     "unattended STATUS, taken only when the machine changed or enough days passed", "ST"},
    {"ASK", "ASK", autorun::askCommand, DatasetKind::None, "", "asks for the identity fields in a form and saves them"},
    {"RUN", "RUN", runCommand, DatasetKind::None, "",
     "does nothing; the run still opens and finishes a batch output file"},
});

// The option is tested first, so the value of one that was not given is not looked at.
bool optionHasLetter(const Run& run, int code, char letter) {
    return optionGiven(run, code) && containsLetter(optionValue(run, code), letter);
}

}  // namespace

void enterCommand(Run& run, const CommandRow& row) {
    run.commandShortName = std::string(row.shortNameText());
    // True for STATUS, by its alias, and for AUTO, by its separate short name.
    run.statusRun = row.shortNameText() == "ST";
    // Nothing of an earlier output file may show through: the exit handler decides by this state
    // whether there is a file to finish.
    run.output.path.clear();
    run.output.state = core::OutputState::None;
    run.output.kind = output::datasetKindOf(run, row.datasetKind);
}

bool dispatcherOpensOutput(const Run& run) {
    return run.output.kind != DatasetKind::None && run.output.requested && !run.autoRun && !optionGiven(run, opt::ASK);
}

std::span<const CommandRow> commandTable() { return rows; }

namespace {

// Sized and filled from the command rows, copying pointers to the same literals.
constexpr auto helpRows = [] {
    std::array<CommandHelp, rows.size()> help{};
    for (std::size_t i = 0; i < rows.size(); ++i) help[i] = {rows[i].name, rows[i].arguments, rows[i].meaning};
    return help;
}();

}  // namespace

std::span<const CommandHelp> commandHelp() { return helpRows; }

const CommandRow* findCommand(std::string_view word) {
    for (const CommandRow& row : rows) {
        // The test for an empty alias keeps an empty word from matching TESTMCA, whose alias is
        // "". The short name is not compared, so ST finds STATUS and not AUTO.
        if (word == row.name || (*row.alias && word == row.alias)) return &row;
    }
    return nullptr;
}

void dispatchCommand(Run& run) {
    const CommandRow* row = findCommand(run.commandWord);
    if (!row) {
        report(run, msg::InvalidCommand);
        return;
    }
    enterCommand(run, *row);
    // When the open fails the handler does not run and no command line is logged.
    if (dispatcherOpensOutput(run) && !output::openbasedata(run)) return;
    // Logs the full name even when the alias was typed: DS gives "COMMAND: DISKSPACE".
    if (optionHasLetter(run, opt::LOG, 'C')) writeRunLogLine(run, std::string("COMMAND: ") + row->name);
    // The handler's result is not used: the closing line break follows a false as well as a true.
    row->handler(run);
    run.machine.console().err("\n");
}

}  // namespace qor::app

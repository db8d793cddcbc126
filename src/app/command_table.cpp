#include "app/command_table.h"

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

constexpr int batchKind = 9;  // the batch dataset: every command's with batch output

constexpr std::array<CommandRow, 22> rows{{
    {"TESTMCA", "", status::testMcaCommand, 0},
    {"TESTHLL", "", network::testHllCommand, 0},
    {"TESTEXT", "", status::testExtCommand, 0},
    {"TESTLOC", "", status::testLocCommand, 0},
    {"TESTEQ", "", status::testEqCommand, 0},
    {"REPEAT", "RPT", repeatCommand, 0},
    {"DISKSPACE", "DS", status::diskSpaceCommand, 6},
    {"SHOWSIZES", "SHOWSIZES", inventory::showSizesCommand, 0},
    {"PROGRAMS", "PRO", programs::programsCommand, 1},
    {"FINDEXES", "", programs::findExesCommand, 1},
    {"FILES", "FI", inventory::filesCommand, 4},
    {"WHERE", "WH", inventory::whereCommand, 4},
    {"BAKS", "BK", inventory::baksCommand, 0},
    {"ANALDISK", "AD", inventory::analDiskCommand, 0},
    {"DESTROY", "DESTROY", inventory::destroyCommand, 0},
    {"CHANGEDIR", "CD", changeDirCommand, 0},
    {"STATUS", "ST", status::statusCommand, 7},
    {"RESET", "RE", status::resetCommand, 0},
    {"MAKESHELL", "SHELL", makeShellCommand, 0},
    {"AUTO", "AU", autorun::autoCommand, 7, "ST"},
    {"ASK", "ASK", autorun::askCommand, 0},
    {"RUN", "RUN", runCommand, 0},
}};

bool optionHasLetter(const Run& run, int code, char letter) {
    return optionGiven(run, code) && containsLetter(optionValue(run, code), letter);
}

}  // namespace

void enterCommand(Run& run, const CommandRow& row) {
    run.commandShortName = std::string(row.shortNameText());
    run.statusRun = row.shortNameText() == "ST";
    run.output.path.clear();
    run.output.state = 0;
    run.output.kind = run.output.type == core::TypeBatch ? batchKind : row.datasetKind;
}

bool dispatcherOpensOutput(const Run& run) {
    return run.output.kind != 0 && run.output.requested && !run.autoRun && !optionGiven(run, opt::ASK);
}

std::span<const CommandRow> commandTable() { return rows; }

const CommandRow* findCommand(std::string_view word) {
    for (const CommandRow& row : rows) {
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
    if (dispatcherOpensOutput(run) && !output::openbasedata(run)) return;
    if (optionHasLetter(run, opt::LOG, 'C')) writeRunLogLine(run, std::string("COMMAND: ") + row->name);
    row->handler(run);
    run.machine.console().err("\n");
}

}  // namespace qor::app

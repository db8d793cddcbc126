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

constexpr std::array<CommandRow, 22> rows{{
    {"TESTMCA", "", status::testMcaCommand, DatasetKind::None},
    {"TESTHLL", "", network::testHllCommand, DatasetKind::None},
    {"TESTEXT", "", status::testExtCommand, DatasetKind::None},
    {"TESTLOC", "", status::testLocCommand, DatasetKind::None},
    {"TESTEQ", "", status::testEqCommand, DatasetKind::None},
    {"REPEAT", "RPT", repeatCommand, DatasetKind::None},
    {"DISKSPACE", "DS", status::diskSpaceCommand, DatasetKind::DiskSpace},
    {"SHOWSIZES", "SHOWSIZES", inventory::showSizesCommand, DatasetKind::None},
    {"PROGRAMS", "PRO", programs::programsCommand, DatasetKind::Programs},
    {"FINDEXES", "", programs::findExesCommand, DatasetKind::Programs},
    {"FILES", "FI", inventory::filesCommand, DatasetKind::Files},
    {"WHERE", "WH", inventory::whereCommand, DatasetKind::Files},
    {"BAKS", "BK", inventory::baksCommand, DatasetKind::None},
    {"ANALDISK", "AD", inventory::analDiskCommand, DatasetKind::None},
    {"DESTROY", "DESTROY", inventory::destroyCommand, DatasetKind::None},
    {"CHANGEDIR", "CD", changeDirCommand, DatasetKind::None},
    {"STATUS", "ST", status::statusCommand, DatasetKind::Status},
    {"RESET", "RE", status::resetCommand, DatasetKind::None},
    {"MAKESHELL", "SHELL", makeShellCommand, DatasetKind::None},
    {"AUTO", "AU", autorun::autoCommand, DatasetKind::Status, "ST"},
    {"ASK", "ASK", autorun::askCommand, DatasetKind::None},
    {"RUN", "RUN", runCommand, DatasetKind::None},
}};

bool optionHasLetter(const Run& run, int code, char letter) {
    return optionGiven(run, code) && containsLetter(optionValue(run, code), letter);
}

}  // namespace

void enterCommand(Run& run, const CommandRow& row) {
    run.commandShortName = std::string(row.shortNameText());
    run.statusRun = row.shortNameText() == "ST";
    run.output.path.clear();
    run.output.state = core::OutputState::None;
    run.output.kind = output::datasetKindOf(run, row.datasetKind);
}

bool dispatcherOpensOutput(const Run& run) {
    return run.output.kind != DatasetKind::None && run.output.requested && !run.autoRun && !optionGiven(run, opt::ASK);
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

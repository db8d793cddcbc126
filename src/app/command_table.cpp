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
#include "output/field_table.h"
#include "programs/programs_command.h"
#include "status/disk_space.h"
#include "status/status_command.h"

#include <array>
#include <string>

namespace qor::app {

using namespace qor::core;

namespace {

constexpr std::array<CommandRow, 22> rows{{
    {"TESTMCA", "", status::testMcaCommand, output::KindNone},
    {"TESTHLL", "", network::testHllCommand, output::KindNone},
    {"TESTEXT", "", status::testExtCommand, output::KindNone},
    {"TESTLOC", "", status::testLocCommand, output::KindNone},
    {"TESTEQ", "", status::testEqCommand, output::KindNone},
    {"REPEAT", "RPT", repeatCommand, output::KindNone},
    {"DISKSPACE", "DS", status::diskSpaceCommand, output::KindDiskSpace},
    {"SHOWSIZES", "SHOWSIZES", inventory::showSizesCommand, output::KindNone},
    {"PROGRAMS", "PRO", programs::programsCommand, output::KindPrograms},
    {"FINDEXES", "", programs::findExesCommand, output::KindPrograms},
    {"FILES", "FI", inventory::filesCommand, output::KindFiles},
    {"WHERE", "WH", inventory::whereCommand, output::KindFiles},
    {"BAKS", "BK", inventory::baksCommand, output::KindNone},
    {"ANALDISK", "AD", inventory::analDiskCommand, output::KindNone},
    {"DESTROY", "DESTROY", inventory::destroyCommand, output::KindNone},
    {"CHANGEDIR", "CD", changeDirCommand, output::KindNone},
    {"STATUS", "ST", status::statusCommand, output::KindStatus},
    {"RESET", "RE", status::resetCommand, output::KindNone},
    {"MAKESHELL", "SHELL", makeShellCommand, output::KindNone},
    {"AUTO", "AU", autorun::autoCommand, output::KindStatus, "ST"},
    {"ASK", "ASK", autorun::askCommand, output::KindNone},
    {"RUN", "RUN", runCommand, output::KindNone},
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

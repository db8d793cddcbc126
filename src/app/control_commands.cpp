#include "app/control_commands.h"

#include "app/command_table.h"
#include "core/file_utils.h"
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "output/makeshell.h"

#include <array>
#include <string>
#include <string_view>

namespace qor::app {

using namespace qor::core;

namespace {

constexpr const char* shellIniName = "QORSHELL.INI";
constexpr int shellIniLine = 1210;                      // source position named by the open and close messages
constexpr DatasetKind iniTemplate = DatasetKind::None;  // not a dataset: the QORSHELL.INI template

// The words MAKESHELL takes and what each makes: a dBASE shell of a dataset kind, or the
// INI template.
struct ShellWord {
    const char* word;
    DatasetKind datasetKind;
};

constexpr std::array<ShellWord, 8> shellWords{{
    {"PROGRAMS", DatasetKind::ProgramShell},
    {"PROGS", DatasetKind::ProgramShell},
    {"P", DatasetKind::ProgramShell},
    {"MCA", DatasetKind::AdapterShell},
    {"BOARDS", DatasetKind::AdapterShell},
    {"M", DatasetKind::AdapterShell},
    {"INI", iniTemplate},
    {"I", iniTemplate},
}};

const ShellWord* findShellWord(std::string_view argument) {
    const std::string word = upperCase(argument);
    for (const ShellWord& w : shellWords)
        if (word == w.word) return &w;
    return nullptr;
}

// A heading and one commented line per option, in table order.
std::string shellIniText() {
    std::string text = "  QORSHELL.INI file  \n\n";
    for (const OptionDef& def : optionDefinitions()) text += std::string("  ; ") + def.name + "  \n";
    return text;
}

bool writeShellIni(Run& run) {
    auto file = openForWriting(run, shellIniName, false, true, "opt", shellIniLine);
    if (!file) return false;
    if (!file->write(shellIniText()) || !file->flush()) {
        // A half-written template is no template: it goes before the fatal report ends the run.
        file->close();
        run.machine.files().remove(shellIniName);
        report(run, msg::FileOperationError, shellIniName, "WRITE");
    }
    closeFile(run, file, positionText("opt", shellIniLine));
    return true;
}

bool makeShell(Run& run, const ShellWord& word) {
    if (word.datasetKind == iniTemplate) return writeShellIni(run);
    return output::makeShell(run, word.datasetKind);
}

}  // namespace

bool runCommand(Run&) { return true; }

bool repeatCommand(Run&) { return true; }

bool notImplementedCommand(Run& run) {
    reportNotImplemented(run);
    return false;
}

// A FILES search that moves to the directory where the file is found.
bool changeDirCommand(Run& run) {
    unsetOption(run, opt::NOSHOWDIR);
    unsetOption(run, opt::TOTALS);
    setOption(run, opt::MOVEME);
    return findCommand("FILES")->handler(run);
}

bool makeShellCommand(Run& run) {
    for (const std::string& argument : run.fileSpecs) {
        if (argument.empty()) continue;
        const ShellWord* word = findShellWord(argument);
        if (word && !makeShell(run, *word)) return false;
    }
    return true;
}

}  // namespace qor::app

#include "app/run_flow.h"

#include "app/feature_bindings.h"
#include "core/banner.h"
#include "core/break_handler.h"
#include "core/command_line.h"
#include "app/command_table.h"
#include "app/exit_handler.h"
#include "app/help.h"
#include "core/ini_files.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "network/network_start.h"
#include "output/dataset.h"
#include "status/captures.h"

#include <array>
#include <new>
#include <string>
#include <vector>

namespace qor::app {

using namespace qor::core;

namespace {

struct ConfigurationFiles {
    int fromDosMajor;  // first DOS major version of the row
    const char* startupFile;
    const char* configFile;
    const char* lanmanIni;
};

// Highest version first: an OS/2 DOS box reports 10 or more.
constexpr std::array<ConfigurationFiles, 2> configurationFiles{{
    {10, "C:\\STARTUP.CMD", "C:\\CONFIG.SYS", "C:\\3OPEN\\OS2WKSTA\\LANMAN\\LANMAN.INI"},
    {0, "C:\\AUTOEXEC.BAT", "C:\\CONFIG.SYS", "C:\\3OPEN\\DOSWKSTA\\LANMAN\\LANMAN.INI"},
}};

void chooseConfigurationFiles(Run& run) {
    const int major = run.machine.dos().dosVersion().major;
    for (const ConfigurationFiles& row : configurationFiles) {
        if (major < row.fromDosMajor) continue;
        run.startupFile = row.startupFile;
        run.configFile = row.configFile;
        run.lanmanIni = row.lanmanIni;
        return;
    }
}

bool isOption(const std::string& word) { return !word.empty() && (word[0] == '/' || word[0] == '-'); }

std::string joinArguments(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) line += argument + ' ';
    return line;
}

// The command line text lives in a 300-character buffer: a longer line (arguments each
// followed by a blank) is refused with message 62, as an over-long expansion is. Nothing
// of it is read, so the dispatcher then finds no command word (message 11).
bool commandLineFits(Run& run, const std::string& line) {
    if (line.size() < CommandLineLimit) return true;
    report(run, msg::BufferTooSmall, "(COMMAND LINE)");
    return false;
}

void noCommandEntered(Run& run) {
    showBanner(run, BannerCall::First, "");
    run.machine.console().out("\n");
    report(run, msg::NoCommand);  // fatal
    throw RunExit{1};
}

// Steps after the exit handler is in place, up to the normal end.
void runFlow(Run& run, const std::vector<std::string>& arguments) {
    if (arguments.empty()) noCommandEntered(run);
    const std::string& first = arguments.front();

    run.autoRun = upperCase(first) == "AUTO";
    if (!run.autoRun) showBanner(run, BannerCall::First, first);

    run.options.clearSwitches();
    applyShowIniPresets(run);
    run.fileSpecs.fill({});
    status::readHostAheadFor(run, arguments);
    readIniFiles(run);
    applyQorVariable(run);

    if (isOption(first)) {
        report(run, msg::OptionsFirst);
        throw RunExit{0};
    }
    run.commandLine = joinArguments(arguments);
    if (commandLineFits(run, run.commandLine)) parseCommandLine(run, run.commandLine);
    if (!run.autoRun) showBanner(run, BannerCall::Second, run.commandWord);

    postProcessOptions(run);
    chooseConfigurationFiles(run);
    installUserBreak(run);
    network::startNetwork(run);  // the network is detected once, before any command
    bindFeatures(run);

    dispatchCommand(run);

    output::closebasedata(run);
}

}  // namespace

int runProgram(platform::Machine& machine, int argc, char** argv) {
    Run run(machine);
    run.programPath = argc > 0 && argv[0] ? argv[0] : "";
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (answerHelpWord(machine.console(), arguments)) return 0;

    // QOROPT is read before the exit path exists; a run that ends there ends plainly.
    try {
        applyQorOpt(run);
    } catch (const RunExit& end) {
        return end.code;
    }

    int code = 0;
    try {
        try {
            runFlow(run, arguments);
        } catch (const std::bad_alloc&) {
            outOfMemoryStop(run);
        }
    } catch (const RunExit& end) {
        code = end.code;
    } catch (const std::bad_alloc&) {
        code = 1;  // the stop itself ran out of memory
    }
    ringBellAtExit(run);
    runExitHandler(run);
    releaseRunMemory(run);
    return code;
}

}  // namespace qor::app

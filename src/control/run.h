// The run context: everything one run of the program shares, passed down to every routine
// instead of global state.
#pragma once

#include "control/messages_state.h"
#include "control/option_table.h"
#include "control/trace_state.h"
#include "control/utility_state.h"
#include "control/user_commands.h"
#include "output/output_state.h"
#include "platform/machine.h"
#include "status/status_state.h"

#include <array>
#include <string>
#include <vector>

namespace qor {

// Thrown to end the run with an exit code; main() catches it, runs the exit handler and
// returns the code. Nothing else ends a run early.
struct RunExit {
    int code = 0;
};

struct Run {
    explicit Run(platform::Machine& m) : machine(m) {}

    platform::Machine& machine;
    control::OptionTable options;
    control::MessageState messages;
    control::TraceState trace;
    control::UtilityState utilities;
    output::OutputState output;
    status::StatusState status;

    std::string programPath;
    bool autoRun = false;        // first argument is AUTO
    bool abort = false;          // user break or out of memory
    bool ringBell = false;       // RINGBELL: the bell sounds once at exit
    std::string commandLine;     // arguments after the program name, each followed by a blank
    std::string commandWord;     // empty when the parse found none
    std::array<std::string, 20> fileSpecs;  // file specification list
    control::UserCommandState userCommands;  // COMMAND definitions and expansion count
    int bannerCopies = 0;        // banners copied to a redirected standard output

    // Per-command state set by the dispatcher.
    std::string commandShortName;  // the row's alias ("AU" becomes "ST"); empty without one
    bool statusRun = false;        // the command is STATUS or AUTO

    // Configuration files chosen at start-up from the DOS version.
    std::string startupFile;
    std::string configFile;
    std::string lanmanIni;
};

}  // namespace qor

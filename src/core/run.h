// The run context: everything one run of the program shares, passed down to every routine
// instead of global state.
#pragma once

#include "core/memory.h"
#include "core/messages_state.h"
#include "core/option_table.h"
#include "core/trace_state.h"
#include "core/utility_state.h"
#include "core/user_commands.h"
#include "core/output_request.h"
#include "platform/machine.h"

#include <array>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <string>
#include <vector>

namespace qor {

// Thrown to end the run with an exit code; main() catches it, runs the exit handler and
// returns the code. Nothing else ends a run early.
struct RunExit {
    int code = 0;
};

struct Run {
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    explicit Run(platform::Machine& m) : machine(m), options(*this), userCommands(*this) {}
    // What is still held goes without trace lines: the writer's own state goes with the run.
    ~Run() {
        trace.accounting = false;
        subsystems_.clear();
    }

    platform::Machine& machine;
    core::TraceState trace;  // first in, last out: every counted block is released before it
    core::OptionTable options;
    core::MessageState messages;
    core::UtilityState utilities;
    core::OutputRequest output;  // output type, dataset kind, output state and path

    std::string programPath;
    bool autoRun = false;                   // first argument is AUTO
    bool abort = false;                     // user break or out of memory
    bool ringBell = false;                  // RINGBELL: the bell sounds once at exit
    std::string commandLine;                // arguments after the program name, each followed by a blank
    std::string commandWord;                // empty when the parse found none
    std::array<std::string, 20> fileSpecs;  // file specification list
    core::UserCommandState userCommands;    // COMMAND definitions and expansion count
    int bannerCopies = 0;                   // banners copied to a redirected standard output

    // Per-command state set by the dispatcher.
    std::string commandShortName;  // the row's alias ("AU" becomes "ST"); empty without one
    bool statusRun = false;        // the command is STATUS or AUTO

    // Configuration files chosen at start-up from the DOS version.
    std::string startupFile;
    std::string configFile;
    std::string lanmanIni;

    // The state of a layer above this one, created empty at its first use. Each layer reaches
    // its own through a function of its own (output::state(run), status::state(run)), so the
    // context never needs to know the layers above it.
    // The state is one counted block. A state that takes the run in its constructor can
    // count its own blocks too (core::CountedVector<Node> nodes{run};). A few subsystems,
    // asked for at every record of a walk: a short list searched by type costs less than
    // hashing the type's name.
    template <class State>
    State& subsystem() {
        const std::type_info& type = typeid(State);
        for (auto& [known, slot] : subsystems_)
            if (known == &type) return *static_cast<State*>(slot.get());
        for (auto& [known, slot] : subsystems_)
            if (*known == type) return *static_cast<State*>(slot.get());
        const core::CountedAllocator<State> counted(*this);
        std::shared_ptr<State> state;
        if constexpr (std::is_constructible_v<State, Run&>)
            state = std::allocate_shared<State>(counted, *this);
        else
            state = std::allocate_shared<State>(counted);
        State& out = *state;
        subsystems_.emplace_back(&type, std::move(state));
        return out;
    }
    template <class State>
    const State& subsystem() const {
        return const_cast<Run*>(this)->subsystem<State>();
    }

    // The end of the run: every layer's state goes, each counted block with a "Memfree: "
    // line under DEBUG M. A layer reached again afterwards starts empty.
    void releaseSubsystems() {
        auto states = std::move(subsystems_);
        subsystems_.clear();
        states.clear();
    }

private:
    std::vector<std::pair<const std::type_info*, std::shared_ptr<void>>> subsystems_;
};

}  // namespace qor

// A small simulated PC for the message, trace and utility tests: a profile machine with
// drive C: (and a remote F:) in a temporary folder, wrapped so that a test can choose
// whether standard output is a terminal, which keys the keyboard gives and what the heap
// check answers.
#pragma once

#include "core/option_table.h"
#include "core/run.h"
#include "platform/machine.h"
#include "platform/forwarding_machine.h"
#include "support/sim_pc.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace qortest {

class ScriptedMachine : public qor::platform::ForwardingMachine {
public:
    explicit ScriptedMachine(std::unique_ptr<qor::platform::Machine> inner)
        : ForwardingMachine(*inner), inner_(std::move(inner)), dos_(*this), bios_(*this), console_(*this) {}

    bool terminal = false;
    std::deque<int> keys;
    int keysRead = 0;
    std::optional<bool> heap;
    bool refuseBreakHandler = false;  // the C library refuses the interrupt handler
    std::string teletypeText;

    qor::platform::DosSystem& dos() override { return dos_; }
    qor::platform::Bios& bios() override { return bios_; }
    qor::platform::Console& console() override { return console_; }

private:
    struct ScriptedDos : qor::platform::ForwardingDos {
        explicit ScriptedDos(ScriptedMachine& m) : ForwardingDos(m.inner_->dos()), m_(m) {}
        std::optional<bool> heapCheck() override { return m_.heap; }
        ScriptedMachine& m_;
    };
    struct ScriptedBios : qor::platform::ForwardingBios {
        explicit ScriptedBios(ScriptedMachine& m) : ForwardingBios(m.inner_->bios()), m_(m) {}
        void teletype(const std::string& text) override { m_.teletypeText += text; }
        int readKey() override {
            ++m_.keysRead;
            if (m_.keys.empty()) return qor::platform::key::Escape;
            int k = m_.keys.front();
            m_.keys.pop_front();
            return k;
        }
        ScriptedMachine& m_;
    };
    struct ScriptedConsole : qor::platform::ForwardingConsole {
        explicit ScriptedConsole(ScriptedMachine& m) : ForwardingConsole(m.inner_->console()), m_(m) {}
        bool stdoutIsTerminal() override { return m_.terminal; }
        bool installBreakHandler(std::function<void()> handler) override {
            if (m_.refuseBreakHandler) return false;
            return ForwardingConsole::installBreakHandler(std::move(handler));
        }
        ScriptedMachine& m_;
    };

    std::unique_ptr<qor::platform::Machine> inner_;
    ScriptedDos dos_;
    ScriptedBios bios_;
    ScriptedConsole console_;
};

// A run on the scripted PC: C: and F: (remote) and any further drives under a temporary
// folder, the clock fixed at 1 March 1993 13:45:07, C:\ current.
struct UtilRun {
    explicit UtilRun(const std::string& extraDrives = "", const std::string& dosVersion = "6.20") {
        std::filesystem::create_directories(dir / "c");
        std::filesystem::create_directories(dir / "f");
        // Each further drive line "X = folder, ..." gets its folder.
        for (std::size_t at = extraDrives.find("= "); at != std::string::npos; at = extraDrives.find("= ", at + 1)) {
            std::size_t end = extraDrives.find_first_of(",\n", at);
            std::filesystem::create_directories(dir / extraDrives.substr(at + 2, end - at - 2));
        }
        auto inner = profileMachine(
            "[machine]\nbase = bare\n[clock]\ndate = 1993-03-01\ntime = 13:45:07\n"
            "[dos]\nversion = " +
                dosVersion + "\ncurrent = C:\\\n[drives]\nC = c\nF = f, remote\n" + extraDrives,
            dir);
        machine = std::make_unique<ScriptedMachine>(std::move(inner));
        run = std::make_unique<qor::Run>(*machine);
        run->options.clearSwitches();
    }

    // Sets an option as the command line would; the value is upper case already.
    void set(const std::string& name, const std::string& value = "") {
        ASSERT_TRUE(qor::core::setOptionByName(*run, name, value)) << name;
        run->options.copySetFlagsToSwitches();
    }

    std::filesystem::path host(const std::string& relative) const { return dir / "c" / relative; }

    TempDir dir;
    std::unique_ptr<ScriptedMachine> machine;
    std::unique_ptr<qor::Run> run;
};

struct Captured {
    std::string out, err;
    int exitCode = -1;  // the RunExit code, -1 when the call returned
};

// Runs the call with both standard streams captured; a RunExit is caught and recorded.
template <class F>
Captured capture(F&& call) {
    Captured c;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    try {
        call();
    } catch (const qor::RunExit& end) {
        c.exitCode = end.code;
    }
    c.err = testing::internal::GetCapturedStderr();
    c.out = testing::internal::GetCapturedStdout();
    return c;
}

}  // namespace qortest

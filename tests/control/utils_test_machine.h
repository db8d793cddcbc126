// A small simulated PC for the message, trace and utility tests: a profile machine with
// drive C: (and a remote F:) in a temporary folder, wrapped so that a test can choose
// whether standard output is a terminal, which keys the keyboard gives and what the heap
// check answers.
#pragma once

#include "control/option_table.h"
#include "control/run.h"
#include "platform/machine.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace qortest {

class ScriptedMachine : public qor::platform::Machine {
public:
    explicit ScriptedMachine(std::unique_ptr<qor::platform::Machine> inner) : inner_(std::move(inner)) {}

    bool terminal = false;
    std::deque<int> keys;
    int keysRead = 0;
    std::optional<bool> heap;
    bool refuseBreakHandler = false;  // the C library refuses the interrupt handler
    std::string teletypeText;

    qor::platform::DosFileSystem& files() override { return inner_->files(); }
    qor::platform::DosVersion dosVersion() override { return inner_->dosVersion(); }
    std::optional<std::string> osVersionText() override { return inner_->osVersionText(); }
    bool verifyFlag() override { return inner_->verifyFlag(); }
    std::optional<std::string> machineName() override { return inner_->machineName(); }
    qor::platform::DateTime now() override { return inner_->now(); }
    std::optional<std::string> getEnv(const std::string& name) override { return inner_->getEnv(name); }
    std::vector<std::string> environment() override { return inner_->environment(); }
    void setEnv(const std::string& name, const std::string& value) override { inner_->setEnv(name, value); }
    void teletype(const std::string& text) override { teletypeText += text; }
    int readKey() override {
        ++keysRead;
        if (keys.empty()) return qor::platform::key::Escape;
        int k = keys.front();
        keys.pop_front();
        return k;
    }
    std::uint16_t equipmentWord() override { return inner_->equipmentWord(); }
    std::uint32_t baseMemoryKB() override { return inner_->baseMemoryKB(); }
    std::uint64_t extendedMemoryKB() override { return inner_->extendedMemoryKB(); }
    std::optional<qor::platform::ConfigTable> configTable() override { return inner_->configTable(); }
    std::optional<qor::platform::DisplayCombination> displayCombination() override {
        return inner_->displayCombination();
    }
    std::array<std::uint8_t, 8> biosDateBytes() override { return inner_->biosDateBytes(); }
    int processorClass() override { return inner_->processorClass(); }
    std::optional<std::uint8_t> readCmos(std::uint8_t address) override { return inner_->readCmos(address); }
    std::array<std::uint16_t, 8> posIds() override { return inner_->posIds(); }
    std::uint8_t eisaProbe() override { return inner_->eisaProbe(); }
    qor::platform::Registers multiplex(const qor::platform::Registers& in) override {
        return inner_->multiplex(in);
    }
    std::optional<qor::platform::EmsInfo> ems() override { return inner_->ems(); }
    std::optional<qor::platform::MouseInfo> mouse() override { return inner_->mouse(); }
    std::optional<qor::platform::NetWareInfo> netware() override { return inner_->netware(); }
    std::optional<std::uint32_t> vinesVersion() override { return inner_->vinesVersion(); }
    qor::platform::LanmanWorkstation netWkstaGetInfo() override { return inner_->netWkstaGetInfo(); }
    qor::platform::LanmanDisks netServerDiskEnum(const std::string& server) override {
        return inner_->netServerDiskEnum(server);
    }
    std::vector<std::string> lanmanServers() override { return inner_->lanmanServers(); }
    int hllapi(int function, std::string& data, int& length) override {
        return inner_->hllapi(function, data, length);
    }
    qor::platform::CommandResult runCommand(const std::string& commandLine) override {
        return inner_->runCommand(commandLine);
    }
    bool stdoutIsTerminal() override { return terminal; }
    qor::platform::FormResult runForm(qor::platform::Form& form) override { return inner_->runForm(form); }
    std::optional<bool> heapCheck() override { return heap; }
    bool installBreakHandler(std::function<void()> handler) override {
        if (refuseBreakHandler) return false;
        return inner_->installBreakHandler(std::move(handler));
    }
    void pollBreak() override { inner_->pollBreak(); }

private:
    std::unique_ptr<qor::platform::Machine> inner_;
};

// A run on the scripted PC: C: and F: (remote) and any further drives under a temporary
// folder, the clock fixed at 1 March 1993 13:45:07, C:\ current.
struct UtilRun {
    explicit UtilRun(const std::string& extraDrives = "", const std::string& dosVersion = "6.20") {
        std::filesystem::create_directories(dir / "c");
        std::filesystem::create_directories(dir / "f");
        // Each further drive line "X = folder, ..." gets its folder.
        for (std::size_t at = extraDrives.find("= "); at != std::string::npos;
             at = extraDrives.find("= ", at + 1)) {
            std::size_t end = extraDrives.find_first_of(",\n", at);
            std::filesystem::create_directories(dir / extraDrives.substr(at + 2, end - at - 2));
        }
        writeFile(dir / "profile.ini",
                  "[machine]\nbase = bare\n[clock]\ndate = 1993-03-01\ntime = 13:45:07\n"
                  "[dos]\nversion = " + dosVersion + "\ncurrent = C:\\\n[drives]\nC = c\nF = f, remote\n" +
                      extraDrives);
        auto inner = qor::platform::loadProfileMachine((dir / "profile.ini").string());
        machine = std::make_unique<ScriptedMachine>(std::move(inner));
        run = std::make_unique<qor::Run>(*machine);
        run->options.clearSwitches();
    }

    // Sets an option as the command line would; the value is upper case already.
    void set(const std::string& name, const std::string& value = "") {
        ASSERT_TRUE(qor::control::setOption(*run, name, false, value)) << name;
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

// A run on a small simulated PC for the option, command-line and INI tests: drive C: and a
// remote drive F: in a temporary folder, DOS 6.20 unless the test asks for another version.
#pragma once

#include "core/run.h"
#include "platform/machine.h"
#include "support/sim_pc.h"
#include "support/capture.h"
#include "support/test_support.h"

#include <cstdlib>
#include <set>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace qortest {

struct OptionRun {
    explicit OptionRun(const std::string& dosVersion = "6.20", const std::string& extraDrives = "") {
        std::filesystem::create_directories(dir / "c");
        for (const char* drive : {"f", "g"}) std::filesystem::create_directories(dir / drive);
        machine = profileMachine("[machine]\nbase = bare\n[dos]\nversion = " + dosVersion +
                                     "\ncurrent = C:\\\n[drives]\nC = c\nF = f, remote\n" + extraDrives,
                                 dir);
        run = std::make_unique<qor::Run>(*machine);
        run->options.clearSwitches();
    }

    // The machine's environment is the process's: what a test sets goes again at its end.
    ~OptionRun() {
        for (const std::string& name : variables) ::unsetenv(name.c_str());
    }

    void setEnv(const std::string& name, const std::string& value) {
        variables.insert(name);
        machine->dos().setEnv(name, value);
    }

    // Host path of a DOS path on C: or F: ("C:\\QOR.INI" -> <tmp>/c/QOR.INI).
    std::filesystem::path host(const std::string& drive, const std::string& relative) const {
        return dir / drive / relative;
    }

    TempDir dir;
    std::unique_ptr<qor::platform::Machine> machine;
    std::unique_ptr<qor::Run> run;
    std::set<std::string> variables;
};

}  // namespace qortest

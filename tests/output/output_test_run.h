// A run on a small simulated PC for the output tests: drive C: (current directory C:\),
// drive F: with an INV folder, and a floppy A: that reports 49,152 bytes free; the clock
// stands at 1993-03-01 13:45:07.
#pragma once

#include "core/option_table.h"
#include "core/run.h"
#include "output/dataset.h"
#include "output/output_state.h"
#include "platform/machine.h"
#include "support/capture.h"
#include "support/sim_pc.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace qortest {

struct OutputRun {
    explicit OutputRun(const std::string& dosVersion = "6.20") {
        std::filesystem::create_directories(dir / "c");
        std::filesystem::create_directories(dir / "f" / "INV");
        std::filesystem::create_directories(dir / "a");
        machine = profileMachine(
            "[machine]\nbase = bare\n[clock]\ndate = 1993-03-01\ntime = 13:45:07\n"
            "[dos]\nversion = " +
                dosVersion +
                "\ncurrent = C:\\\n"
                "[drives]\nC = c\nF = f, remote\nA = a, removable, total=1474560, free=49152\n",
            dir);
        run = std::make_unique<qor::Run>(*machine);
        run->options.clearSwitches();
    }

    void set(const std::string& name, const std::string& value = "") {
        ASSERT_TRUE(qor::core::setOptionByName(*run, name, value)) << name;
    }

    // The output of a command: its type and dataset kind.
    void output(qor::core::OutputType type, qor::core::DatasetKind kind) {
        run->output.requested = true;
        run->output.type = type;
        run->output.kind = kind;
    }

    // One status record: item code and value.
    void status(std::int64_t id, const std::string& value) {
        qor::output::addbasedata(*run, 0, id);
        qor::output::addbasedata(*run, 1, value);
        qor::output::writebaserec(*run);
    }

    std::filesystem::path host(const std::string& drive, const std::string& relative) const {
        return dir / drive / relative;
    }

    TempDir dir;
    std::unique_ptr<qor::platform::Machine> machine;
    std::unique_ptr<qor::Run> run;
};

}  // namespace qortest

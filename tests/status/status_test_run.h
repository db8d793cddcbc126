// A run on a simulated PC for the status tests: the profile text (or a fixture profile)
// in a temporary folder with the drive folders it names created there.
#pragma once

#include "core/option_table.h"
#include "app/feature_bindings.h"
#include "core/run.h"
#include "status/status_state.h"
#include "platform/machine.h"
#include "support/sim_pc.h"
#include "support/capture.h"
#include "support/screen.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qortest {

struct StatusRun {
    // `drives`: the host folders of the profile's drives, created before the profile loads.
    StatusRun(const std::string& profileText, const std::vector<std::string>& drives) {
        for (const std::string& d : drives) std::filesystem::create_directories(dir / d);
        machine = profileMachine(profileText, dir);
        run = std::make_unique<qor::Run>(*machine);
        qor::app::bindFeatures(*run);  // as the run flow does before a command
        run->options.clearSwitches();
    }

    // "NAME=VALUE" or "NAME".
    void set(const std::string& setting) {
        auto eq = setting.find('=');
        qor::core::setOptionByName(*run, setting.substr(0, eq), eq == std::string::npos ? "" : setting.substr(eq + 1));
    }

    std::filesystem::path host(const std::string& relative) const { return dir / relative; }

    TempDir dir;
    std::unique_ptr<qor::platform::Machine> machine;
    std::unique_ptr<qor::Run> run;
};

// The items collected so far as (code, text), a number item's number in decimal.
inline std::vector<std::pair<int, std::string>> itemsOf(const qor::Run& run) {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& item : qor::status::state(run).items)
        out.emplace_back(item.code, item.hasText ? item.text : std::to_string(item.number));
    return out;
}

// A profile of tests/fixtures/status and the drive folders its [drives] name.
inline std::string fixtureProfile(const std::string& name) { return readFile(fixture("status/" + name)); }
inline const std::vector<std::string> kFixtureDrives{"a", "b", "c", "f", "g"};

}  // namespace qortest

// Runs on a simulated networked PC for the network tests: a fixture profile of
// tests/fixtures/network (with extra lines) in a temporary folder that holds its drive and
// server share folders, driven through the qor binary or in-process through a Run.
#pragma once

#include "core/option_table.h"
#include "app/feature_bindings.h"
#include "core/run.h"
#include "platform/machine.h"
#include "support/capture.h"
#include "support/screen.h"
#include "support/sim_pc.h"
#include "support/test_support.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qortest {

// The drive and share folders the fixture profiles name.
inline const std::vector<std::string> kNetworkFolders{"c", "srv1/c", "srv1/d", "srv2/c"};

// `profile` is a file of tests/fixtures/network; `extra` is appended to it (keys for its last
// section, or further sections).
struct NetworkPc : SimPc {
    explicit NetworkPc(const std::string& profile, const std::string& extra = "")
        : SimPc(fixtureText("network/" + profile) + "\n" + extra, kNetworkFolders) {}
    // The records of a .DBF the run wrote under C:\, one "NAME=value|..." line per record.
    std::string records(const std::string& file, const std::string& fields) const {
        return python(
                   "import dbfread\n"
                   "for r in dbfread.DBF('" +
                   (dir / "c" / file).string() +
                   "'):\n"
                   "    print('|'.join(str(r[f]) for f in '" +
                   fields + "'.split(',')))\n")
            .out;
    }
};

// The same PC in this process: a Run on the loaded profile, for the access layer's calls.
struct NetworkRun {
    explicit NetworkRun(const std::string& profile, const std::string& extra = "") : pc(profile, extra) {
        machine = pc.loadMachine();
        run = std::make_unique<qor::Run>(*machine);
        qor::app::bindFeatures(*run);  // as the run flow does before a command
        run->options.clearSwitches();
    }
    // "NAME=VALUE" or "NAME".
    void set(const std::string& setting) {
        const auto eq = setting.find('=');
        qor::core::setOptionByName(*run, setting.substr(0, eq), eq == std::string::npos ? "" : setting.substr(eq + 1));
    }
    NetworkPc pc;
    std::unique_ptr<qor::platform::Machine> machine;
    std::unique_ptr<qor::Run> run;
};

}  // namespace qortest

// SERVERS: the scan walks the administrative shares of the servers its source names.
#include "core/option_table.h"
#include "core/run.h"
#include "inventory/bound_sources.h"
#include "inventory/file_commands.h"
#include "inventory/scanner.h"
#include "support/capture.h"
#include "support/sim_pc.h"

#include <gtest/gtest.h>

namespace {

using namespace qortest;

TEST(ServerWalk, SharesOfEachServer) {
    TempDir dir;
    for (const char* d : {"c", "srv1/c/APPS", "srv1/d", "srv2/c"}) std::filesystem::create_directories(dir / d);
    writeFile(dir / "srv1/c/APPS/WP.EXE", "x");
    writeFile(dir / "srv1/d/DATA.TXT", "x");
    writeFile(dir / "srv2/c/NOT.TXT", "x");
    auto machine = profileMachine(
        "[machine]\nbase = bare\n[drives]\nC = c\n[lanman]\nshare.SRV1 = srv1\n"
        "share.SRV2 = srv2\n",
        dir);
    qor::Run run(*machine);
    run.options.clearSwitches();
    qor::core::setOption(run, qor::opt::SERVERS);
    qor::inventory::boundSources(run).servers = [](qor::Run&) {
        return std::vector<qor::inventory::ServerDisks>{{"SRV1", "CD"}, {"SRV2", ""}};
    };
    std::vector<std::string> seen;
    qor::inventory::ScanRequest request;
    request.kind = qor::inventory::CommandKind::Programs;
    request.onFile = [&](qor::Run&, const qor::inventory::FoundFile& f) {
        seen.push_back(f.path + " " + f.directory.server + " " + f.directory.drive + " " + f.directory.path);
    };
    stderrOf([&] { stdoutOf([&] { qor::inventory::scan(run, request); }); });
    // An entry without drive letters ends the walk: SRV2 is never reached.
    EXPECT_EQ(seen, (std::vector<std::string>{"\\\\SRV1\\C$\\APPS\\WP.EXE SRV1 C \\APPS",
                                              "\\\\SRV1\\D$\\DATA.TXT SRV1 D \\"}));
}

}  // namespace

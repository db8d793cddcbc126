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

// Each server's shares have a directory queue of their own: the drive summaries count from
// the server's first share, and the grand summary adds up the servers.
TEST(ServerWalk, EachServerCountsItsOwnShares) {
    SimPc pc(bareDosProfile("[lanman]\nstatus = 0\nservers = SRV1 SRV2\ndisks.SRV1 = C D\nshare.SRV1 = srv1\n"
                            "disks.SRV2 = C\nshare.SRV2 = srv2\n"),
             {"c", "srv1/c/APPS", "srv1/d", "srv2/c"});
    pc.file("srv1/c/APPS/WP.EXE", 10);
    pc.file("srv1/d/DATA.TXT", 20);
    pc.file("srv2/c/NOT.TXT", 300);
    RunResult r = pc.qor({"FILES", "/SERVERS", "/TOTALS", "/NOSHOWDIR"});
    std::size_t at = 0;
    for (const char* summary : {"\r  DRIVE SEARCH FOUND 1 DIRECTORIES, 1 FILES, 10 BYTES\n",
                                "\r  DRIVE SEARCH FOUND 1 DIRECTORIES, 2 FILES, 30 BYTES\n",
                                "\r  DRIVE SEARCH FOUND 0 DIRECTORIES, 1 FILES, 300 BYTES\n",
                                "\r  COMPLETE SEARCH FOUND 1 DIRECTORIES, 3 FILES, 330 BYTES\n"}) {
        at = r.out.find(summary, at);
        ASSERT_NE(at, std::string::npos) << summary << r.out;
    }
}

}  // namespace

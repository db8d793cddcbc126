// On this Linux host no network software answers: LAN Manager is not started, NetWare and
// Vines are absent. Nothing of it may show in, or end, a STATUS run.
#include "network_test_run.h"

#include <gtest/gtest.h>

namespace {

using namespace qortest;

TEST(HostNetwork, StatusShowsNoLanItemsAndNoLanMessageEvenUnderOnError) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"STATUS", "LAN", "MAI", "/ONERROR=E"}, {"STATUS", "MAI", "/ONERROR=E"}, {"RESET", "/ONERROR=E"}}) {
        const RunResult r = runQor(args);
        EXPECT_EQ(r.exitCode, 0) << args[0] << " " << args[1] << "\n" << r.err;
        EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("LAN INFORMATION"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("LAN Summary"), std::string::npos) << r.out;
    }
}

TEST(HostNetwork, AProfileOnTheHostBaseTakesItsLanFromTheProfile) {
    const SimPc pc("[machine]\nbase = host\n[vines]\nversion = 30210\n", {});
    const RunResult r = pc.qor({"STATUS", "MAI", "LAN"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(textLine("LAN Summary", "Baynan Vines 3.02")), std::string::npos) << r.out;
}

}  // namespace

// The network examples of docs/machine-profile.md are profiles that load and answer as the
// text around them says.
#include "network_test_run.h"

#include "network/network_type.h"

#include <gtest/gtest.h>

namespace {

using namespace qortest;

// The fenced blocks of the document between two headings.
std::vector<std::string> examplesBetween(const std::string& doc, const std::string& from, const std::string& to) {
    // The end heading is searched from the start heading on, so an earlier mention of it isn't
    // taken.
    const auto start = doc.find(from), end = doc.find(to, start);
    std::vector<std::string> blocks;
    // Fences are taken in pairs, so each opening one needs its closing one. The 4 is the length of
    // a fence with its line feed, which leaves the block's text without either fence.
    for (auto at = doc.find("```\n", start); at != std::string::npos && at < end;) {
        const auto close = doc.find("```\n", at + 4);
        blocks.push_back(doc.substr(at + 4, close - at - 4));
        at = doc.find("```\n", close + 4);
    }
    return blocks;
}

TEST(ProfileDocument, EachNetworkExampleLoadsAsItsNetwork) {
    const std::string doc = readFile(fixture("../../docs/machine-profile.md"));
    const auto examples = examplesBetween(doc, "### [netware]", "### [keyboard]");
    // The examples are used by index below, so the test must stop here if the count differs.
    ASSERT_EQ(examples.size(), 4u);
    const qor::network::NetworkType expected[] = {qor::network::NetworkType::NetWare, qor::network::NetworkType::Vines,
                                                  qor::network::NetworkType::LanManager};
    for (std::size_t i = 0; i < 3; ++i) {
        TempDir dir;
        // The profiles name these folders, so they are created before the machine is loaded.
        for (const std::string& d : kNetworkFolders) std::filesystem::create_directories(dir / d);
        auto machine = profileMachine(examples[i], dir);
        qor::Run run(*machine);
        run.options.clearSwitches();
        EXPECT_EQ(qor::network::networkType(run), expected[i]) << examples[i];
    }
    TempDir dir;
    std::string data;
    int length = 0;
    // The fourth example is checked by the answer to one hllapi call instead of by its network
    // type.
    EXPECT_EQ(profileMachine(examples[3], dir)->lan().hllapi(90, data, length), 3);
}

}  // namespace

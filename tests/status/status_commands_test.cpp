// The small commands beside STATUS, the skip list with an output file, and the trace of
// the request types.
#include "status/status_command.h"
#include "status/status_items.h"
#include "status_test_run.h"

#include <gtest/gtest.h>

namespace {

using namespace qortest;

// Three drives of different kinds: A is local and removable, C is local and fixed, F is remote.
const std::string kPc =
    "[machine]\nbase = bare\n[dos]\nversion = 6.20\n[drives]\nA = a, removable\nC = c\n"
    "F = f, remote\n[bios]\nequipment = 0001\nextended_memory = 1024\nbase_memory = 640\n";

TEST(StatusCommands, DiagnosticCommands) {
    StatusRun s(kPc, {"a", "c", "f"});
    // The removable drive counts as local and the remote F is left out.
    EXPECT_EQ(stdoutOf([&] { qor::status::testLocCommand(*s.run); }), "Local drives are : AC\n");
    // The text ends without a line feed, and no board list follows it.
    EXPECT_EQ(stdoutOf([&] { qor::status::testMcaCommand(*s.run); }), "Testing MCA");
    EXPECT_TRUE(qor::status::resetCommand(*s.run));

    std::string expected;
    // The command goes through A to V whether or not the drive exists. Only A is removable in this
    // profile, so the other 21 letters show 0.
    for (char letter = 'A'; letter <= 'V'; ++letter)
        expected += std::string("Drive ") + letter + ": removable: " + (letter == 'A' ? "1" : "0") + "\n";
    // testEqCommand ends by throwing RunExit. It is caught inside the captured function so that
    // stdoutOf returns the text printed before the throw, and a code still at -1 would show that
    // nothing was thrown.
    int code = -1;
    std::string out = stdoutOf([&] {
        try {
            qor::status::testEqCommand(*s.run);
        } catch (const qor::RunExit& e) {
            code = e.code;
        }
    });
    EXPECT_EQ(out, expected);
    EXPECT_EQ(code, 1);
}

TEST(StatusCommands, TestExtAddsOnlyTheMemoryItemsAndPrintsNothing) {
    StatusRun s(kPc, {"a", "c", "f"});
    EXPECT_EQ(stdoutOf([&] { qor::status::testExtCommand(*s.run); }), "");
    // The items are extended memory (8) and expanded memory total (1), in the order of capture.
    ASSERT_EQ(qor::status::state(*s.run).items.size(), 2u);
    EXPECT_EQ(qor::status::state(*s.run).items[0].code, 8);
    EXPECT_EQ(qor::status::state(*s.run).items[1].code, 1);
}

TEST(StatusCommands, NostatusendCountsOnlyWithAnOutputFile) {
    StatusRun s(kPc, {"a", "c", "f"});
    // No output file option is set here, so the skip must have no effect and the memory section is
    // still printed.
    s.set("NOSTATUSEND=MEM");
    // fileSpecs holds the words after STATUS, which name the request types.
    s.run->fileSpecs[0] = "MEM";
    std::string out = stdoutOf([&] { qor::status::statusCommand(*s.run); });
    EXPECT_NE(out.find("MEMORY INFORMATION"), std::string::npos) << out;
}

// The skip list is read before the ID form: a word that names no type is reported even when
// the form is left with ESC and nothing is captured.
TEST(StatusCommands, SkipListIsCheckedBeforeTheIdForm) {
    // The scripted keys type a name and then leave the form with ESC.
    StatusRun s(kPc + "[keyboard]\nkeys = smith\\e\n", {"a", "c", "f"});
    s.set("ASK");
    s.set("NOSTATUS=XYZ");
    std::string out;
    std::string err = stderrOf([&] { out = stdoutOf([&] { qor::status::statusCommand(*s.run); }); });
    EXPECT_NE(err.find("Unrecognizable status request: XYZ"), std::string::npos) << err;
    EXPECT_TRUE(qor::status::state(*s.run).items.empty());
    EXPECT_EQ(out.find("INFORMATION"), std::string::npos) << out;
}

// The "Processing ... data" trace lines of one STATUS, in order.
std::vector<std::string> processed(const std::vector<std::string>& arguments) {
    StatusRun s(kPc, {"a", "c", "f"});
    // This level writes the trace to the error stream, apart from the report, which is dropped.
    s.set("DEBUG=I");
    for (std::size_t i = 0; i < arguments.size(); ++i) s.run->fileSpecs[i] = arguments[i];
    std::string err = stderrOf([&] { stdoutOf([&] { qor::status::statusCommand(*s.run); }); });
    std::vector<std::string> out;
    // "Processing " is 11 characters long, so the name starts at + 11 and runs up to " data":
    // "Processing Memory data" gives "Memory". The search goes on one character further so as not
    // to find the same line again.
    for (std::size_t at = err.find("Processing "); at != std::string::npos; at = err.find("Processing ", at + 1))
        out.push_back(err.substr(at + 11, err.find(" data", at) - at - 11));
    return out;
}

TEST(StatusCommands, RequestTypesRunInTableOrder) {
    // This is the order of the request table, and it applies when no type is named.
    const std::vector<std::string> all{"MCA Board",
                                       "Memory",
                                       "Mouse",
                                       "Video",
                                       "Main",
                                       "ID",
                                       "Program",
                                       "LAN",
                                       "Environment Variable",
                                       "Drive",
                                       "System Configuration File",
                                       "Application Configuration File",
                                       "DOS Extensions",
                                       "CMOS",
                                       "Virus",
                                       "TSR",
                                       "Host"};
    EXPECT_EQ(processed({}), all);
    // VID is named first, the star then brings in the remaining types in table order, and the MEM
    // after it must not run memory a second time.
    std::vector<std::string> videoFirst{"Video"};
    for (const auto& d : all)
        if (d != "Video") videoFirst.push_back(d);
    EXPECT_EQ(processed({"VID", "*", "MEM"}), videoFirst);
    // One-letter and three-letter forms both work, in either case. R and TSR name the same type,
    // which runs once, at the place of its first mention.
    EXPECT_EQ(processed({"R", "mou", "M", "TSR"}), (std::vector<std::string>{"TSR", "Mouse", "Memory"}));
}

}  // namespace

TEST(StatusItems, AddingTraceShowsItemsButNoEnvironmentValues) {
    StatusRun s(kPc, {"a", "c", "f"});
    s.set("DEBUG=D");
    std::string err = stderrOf([&] {
        // An environment string may hold a secret, so the trace may show the name but must put
        // dots for the value.
        qor::status::addTextItem(*s.run, qor::status::item::EnvironmentVariable, "TOKEN=hunter2");
        qor::status::addTextItem(*s.run, qor::status::item::UserName, "ANN");
    });
    EXPECT_NE(err.find("Adding: 54 TOKEN=..."), std::string::npos) << err;
    // Other items are traced with their full text, so the dots belong to environment variables
    // alone.
    EXPECT_NE(err.find("Adding: 28 ANN"), std::string::npos) << err;
    EXPECT_EQ(err.find("hunter2"), std::string::npos) << err;
    EXPECT_EQ(qor::status::state(*s.run).items[0].text, "TOKEN=hunter2") << "the item itself keeps the whole string";
}

// AUTO's decision as an unattended run sees it: the conditions, AUTORUN, the day count and
// the free space threshold, against a simulated PC whose clock and disks move between runs.
#include "autorun_test_pc.h"

#include <gtest/gtest.h>

namespace {

using namespace autoruntest;

TEST(AutoDecision, WithoutStateFileItTakesTheInventoryAndWritesTheRecord) {
    AutoPc pc;
    ASSERT_TRUE(pc.autoRuns());
    const std::string r = pc.record();
    ASSERT_EQ(pc.fileBytes().size(), 1332u);  // no LF in this record, no drive over 4 GiB
    EXPECT_EQ(r.substr(0, 2), std::string("\x34\x05", 2));
    EXPECT_EQ(pc.text(12, 9), "03/01/93");
    EXPECT_EQ(pc.dayNumber(), 1993060u);
    EXPECT_EQ(pc.idsSaved(), 0u);
    EXPECT_EQ(pc.rootDirectories(PositionC), 2u);  // DOS and WINDOWS
    EXPECT_EQ(pc.freeSpace(PositionC), 10000000u);
    EXPECT_EQ(pc.freeSpace(0), 0u);          // A: is never measured
    EXPECT_EQ(pc.text(276 + 2, 1), "\x01");  // equipment values: one printer
    EXPECT_EQ(pc.text(281, 30), "DOS  6.20");
    EXPECT_EQ(pc.text(311, 30), "ABCD");
    EXPECT_EQ(pc.text(341, 30), "F");
    // The banner shows although the run started with AUTO, and no end line.
    EXPECT_NE(pc.last.err.find("NETWORK INVENTORY"), std::string::npos);
    EXPECT_EQ(pc.last.err.find("End of program run."), std::string::npos);
}

TEST(AutoDecision, NothingChangedRunsAfterFourteenDaysNotThirteen) {
    AutoPc pc;
    ASSERT_TRUE(pc.autoRuns());
    const std::string first = pc.fileBytes();
    pc.date = "1993-03-14";
    EXPECT_FALSE(pc.autoRuns());
    EXPECT_EQ(pc.fileBytes(), first);  // a run that takes no inventory leaves the record
    pc.date = "1993-03-15";
    EXPECT_TRUE(pc.autoRuns());
    EXPECT_EQ(pc.dayNumber(), 1993074u);
}

TEST(AutoDecision, AutodaysCountsDayNumbersSoDay360EndsItsPeriodOnFirstJanuary) {
    AutoPc pc;
    pc.date = "1992-12-25";  // day 360 of a leap year
    ASSERT_TRUE(pc.autoRuns());
    EXPECT_EQ(pc.dayNumber(), 1992360u);
    pc.date = "1992-12-31";
    EXPECT_FALSE(pc.autoRuns({"/AUTODAYS=14"}));
    pc.date = "1993-01-01";
    EXPECT_TRUE(pc.autoRuns({"/AUTODAYS=14"}));
}

TEST(AutoDecision, EachConditionSeesItsOwnChange) {
    struct Case {
        const char* autorun;
        void (*change)(AutoPc&);
        bool runs;
    };
    const Case cases[] = {
        {"/AUTORUN=DIRS", [](AutoPc& pc) { std::filesystem::create_directories(pc.dir / "c/NEW"); }, true},
        {"/AUTORUN=D", [](AutoPc& pc) { std::filesystem::create_directories(pc.dir / "c/NEW"); }, true},
        {"/AUTORUN=S", [](AutoPc& pc) { std::filesystem::create_directories(pc.dir / "c/NEW"); }, false},
        // A hidden directory is not found by a search for directories.
        {"/AUTORUN=D", [](AutoPc& pc) { std::filesystem::create_directories(pc.dir / "c/.hidden"); }, false},
        {"/AUTORUN=S,Y", [](AutoPc& pc) { pc.freeC = "13000000"; }, true},
        {"/AUTORUN=SPACES", [](AutoPc& pc) { pc.freeC = "13000000"; }, true},
        {"/AUTORUN=DIRS", [](AutoPc& pc) { pc.freeC = "13000000"; }, false},
        {"/AUTORUN=S", [](AutoPc& pc) { pc.freeC = "12000000"; }, false},  // 2,000,000 is not more
        {"/AUTORUN=S", [](AutoPc& pc) { pc.freeC = "12000001"; }, true},
        {"/AUTORUN=BIOS", [](AutoPc& pc) { pc.equipment = "8443"; }, true},  // a second printer
        {"/AUTORUN=CMOS", [](AutoPc& pc) { pc.equipment = "8443"; }, false},
        {"/AUTORUN=CMOS", [](AutoPc& pc) { pc.cmosDiskType = "2E"; }, true},
        {"/AUTORUN=C,B,D,S,Y,I", [](AutoPc& pc) { pc.cmosDiskType = "2E"; }, true},
        {"/AUTORUN=MAIN", [](AutoPc& pc) { pc.cmosDiskType = "2E"; }, false},
        {"/AUTORUN=Y", [](AutoPc& pc) { pc.date = "1993-03-14"; }, false},
        {"/AUTORUN=Y", [](AutoPc& pc) { pc.date = "1993-03-15"; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.autorun);
        AutoPc pc;
        ASSERT_TRUE(pc.autoRuns());
        c.change(pc);
        EXPECT_EQ(pc.autoRuns({c.autorun}), c.runs) << pc.last.err;
    }
}

TEST(AutoDecision, DebugATracesAChangedEquipment) {
    AutoPc pc;
    ASSERT_TRUE(pc.autoRuns());
    pc.date = "1993-03-02";
    EXPECT_FALSE(pc.autoRuns({"/DEBUG=A"}));
    EXPECT_EQ(pc.last.err.find("Autorec changed"), std::string::npos) << pc.last.err;
    pc.equipment = "8443";
    EXPECT_TRUE(pc.autoRuns({"/DEBUG=A"}));
    EXPECT_NE(pc.last.err.find(" >>  Autorec changed:  biosdata\n"), std::string::npos) << pc.last.err;
}

TEST(AutoDecision, AutospaceCountsThousandsAndEqualDoesNotRun) {
    AutoPc pc;
    ASSERT_TRUE(pc.autoRuns());
    pc.freeC = "10500000";
    EXPECT_FALSE(pc.autoRuns({"/AUTORUN=S", "/AUTOSPACE=500"}));
    pc.freeC = "10500001";
    EXPECT_TRUE(pc.autoRuns({"/AUTORUN=S", "/AUTOSPACE=500"}));
    pc.freeC = "9499999";  // a shrink counts as much as a growth
    EXPECT_TRUE(pc.autoRuns({"/AUTORUN=S", "/AUTOSPACE=500"}));
}

TEST(AutoDecision, WeekdayTokenRunsOnceOnThatDay) {
    AutoPc pc;
    pc.date = "1993-02-27";  // Saturday
    ASSERT_TRUE(pc.autoRuns());
    pc.date = "1993-03-01";  // Monday
    EXPECT_TRUE(pc.autoRuns({"/AUTORUN=MON"}));
    EXPECT_EQ(pc.text(26, 4), "MON");
    EXPECT_FALSE(pc.autoRuns({"/AUTORUN=MON"}));  // the saved date is today's
    pc.date = "1993-03-02";
    EXPECT_FALSE(pc.autoRuns({"/AUTORUN=MON"}));
    pc.date = "1993-03-08";
    EXPECT_TRUE(pc.autoRuns({"/AUTORUN=TUE,MON"}));
}

TEST(AutoDecision, EmptyAutorunRunsOnlyWithoutRecordOrUnderForce) {
    AutoPc pc;
    EXPECT_TRUE(pc.autoRuns({"/AUTORUN="}));  // no record yet
    pc.date = "1994-03-01";
    pc.freeC = "30000000";
    EXPECT_FALSE(pc.autoRuns({"/AUTORUN="}));
    EXPECT_TRUE(pc.autoRuns({"/AUTORUN=", "/FORCE"}));
    // Under ASK the form is still shown: with no terminal it counts as abandoned.
    EXPECT_FALSE(pc.autoRuns({"/AUTORUN=", "/ASK"}));
    EXPECT_NE(pc.last.err.find("No terminal to show the form on"), std::string::npos) << pc.last.err;
}

TEST(AutoDecision, CommasOnlyNeverRunAndShowNoForm) {
    AutoPc pc;
    ASSERT_TRUE(pc.autoRuns());
    pc.date = "1994-03-01";
    EXPECT_FALSE(pc.autoRuns({"/AUTORUN=,,,", "/ASK"}));
    EXPECT_EQ(pc.last.err.find("No terminal to show the form on"), std::string::npos) << pc.last.err;
}

// A decision that ends before the evaluation (no record, FORCE, a weekday token) shows no ID
// form under ASK, and STATUS, seeing the decision begun, shows none either.
TEST(AutoDecision, ADecisionEndedBeforeTheEvaluationShowsNoFormUnderAsk) {
    struct Case {
        const char* name;
        bool withRecord;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"no state file", false, {"/ASK"}},
        {"FORCE", true, {"/ASK", "/FORCE"}},
        {"weekday", true, {"/ASK", "/AUTORUN=MON"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoPc pc;
        pc.date = "1993-02-27";  // Saturday
        if (c.withRecord) {
            ASSERT_TRUE(pc.autoRuns());
        }
        pc.date = "1993-03-01";  // Monday
        EXPECT_TRUE(pc.autoRuns(c.options)) << pc.last.err;
        EXPECT_EQ(pc.last.err.find("No terminal to show the form on"), std::string::npos) << pc.last.err;
    }
}

TEST(AutoDecision, ForceRunsWhateverTheRecordSays) {
    AutoPc pc;
    ASSERT_TRUE(pc.autoRuns());
    EXPECT_FALSE(pc.autoRuns());
    EXPECT_TRUE(pc.autoRuns({"/FORCE"}));
    EXPECT_TRUE(pc.autoRuns({"/FORCE", "/AUTORUN=,"}));
}

TEST(AutoDecision, AskedIdsRunTheNextAutoOnceAndItsSaveClearsTheFlag) {
    AutoPc pc;
    ASSERT_TRUE(pc.autoRuns());
    pc.extra = "[keyboard]\nkeys = smith\\x17\n";
    RunResult ask = pc.qor({"ASK"});
    ASSERT_EQ(ask.exitCode, 0) << ask.err;
    EXPECT_EQ(pc.idsSaved(), 1u);
    EXPECT_EQ(pc.text(416, 31), "SMITH");
    pc.extra.clear();
    EXPECT_TRUE(pc.autoRuns({"/AUTORUN=IDS"}));
    EXPECT_EQ(pc.idsSaved(), 0u);
    EXPECT_EQ(pc.text(416, 31), "SMITH");
    EXPECT_FALSE(pc.autoRuns({"/AUTORUN=IDS"}));
}

TEST(AutoDecision, UnderAskChangedIdsRunAndAreSaved) {
    AutoPc pc;
    ASSERT_TRUE(pc.autoRuns());
    pc.extra = "[keyboard]\nkeys = \\x17\n";  // the form saved as it was shown
    EXPECT_FALSE(pc.autoRuns({"/AUTORUN=I", "/ASK"}));
    pc.extra = "[keyboard]\nkeys = jones\\x17\n";
    EXPECT_TRUE(pc.autoRuns({"/AUTORUN=I", "/ASK"}));
    EXPECT_EQ(pc.text(416, 31), "JONES");
    EXPECT_EQ(pc.idsSaved(), 0u);
}

TEST(AutoDecision, AbandonedFormUnderAskTakesNoInventory) {
    AutoPc pc;
    ASSERT_TRUE(pc.autoRuns());
    const std::string before = pc.fileBytes();
    pc.extra = "[keyboard]\nkeys = jones\\e\n";
    pc.cmosDiskType = "2E";
    EXPECT_FALSE(pc.autoRuns({"/ASK"}));
    EXPECT_EQ(pc.fileBytes(), before);
}

// The word AUTO, in any case, marks an AUTO run: no banner at start-up, no end line, the
// output opened by AUTO itself. The alias AU runs the same command in an ordinary run: the
// start-up banners, the end line, and the dispatcher opens the output before the decision.
TEST(AutoDecision, OnlyTheWordAutoMarksAnAutoRunNotItsAlias) {
    AutoPc pc;
    auto count = [](const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    const std::vector<std::string> quick{"/QUICKSTATUS", "/NOSTATUS=ENV", "/FILETYPE=ASCII", "/OVERWRITE"};
    auto run = [&](const char* word, std::vector<std::string> options) {
        std::vector<std::string> args{word};
        args.insert(args.end(), quick.begin(), quick.end());
        args.insert(args.end(), options.begin(), options.end());
        return pc.qor(args);
    };
    RunResult r = run("auto", {});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(count(r.err, "NETWORK INVENTORY (QOR) 1.70B"), 1u) << r.err;  // shown by AUTO
    EXPECT_EQ(count(r.err, "Created Datafile - C:\\QORINV.ASC"), 1u) << r.err;
    EXPECT_EQ(count(r.err, "End of program run."), 0u) << r.err;

    r = run("AU", {});  // nothing changed: no inventory, yet the file is opened
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(count(r.err, "NETWORK INVENTORY (QOR) 1.70B"), 2u) << r.err;  // at start-up and by AUTO
    EXPECT_EQ(count(r.err, "Created Datafile - C:\\QORINV.ASC"), 1u) << r.err;
    EXPECT_EQ(count(r.err, "Number of records added"), 0u) << r.err;
    EXPECT_EQ(count(r.err, "End of program run."), 1u) << r.err;

    r = run("AU", {"/FORCE"});  // the inventory goes to the file the dispatcher opened
    EXPECT_EQ(count(r.err, "Created Datafile - C:\\QORINV.ASC"), 1u) << r.err;
    EXPECT_EQ(count(r.err, "Number of records added"), 1u) << r.err;
    EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
}

}  // namespace

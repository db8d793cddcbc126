// Setting options: names and abbreviations, ranges, OVERRIDE locks, weak settings,
// COMMAND, unsetting, and the settings derived after the command line.
#include "core/option_table.h"
#include "core/user_commands.h"
#include "option_test_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qor::core::optionGiven;
using qor::core::optionValue;
using qor::core::postProcessOptions;
using qor::core::setOption;
using qor::core::setOptionByName;
using qor::core::unsetOption;
using qortest::OptionRun;
using qortest::stderrOf;

// "NAME=VALUE" or "NAME" (empty value), set in order.
void setAll(qor::Run& run, const std::vector<std::string>& settings) {
    for (const std::string& s : settings) {
        // Without '=' the position is npos, and substr(0, npos) yields the whole string as the
        // name. Only the first '=' splits, so a value may hold further ones.
        const auto eq = s.find('=');
        setOptionByName(run, s.substr(0, eq), eq == std::string::npos ? "" : s.substr(eq + 1));
    }
}

// The settings are applied in order to one run, and then a single option is looked up, by its name
// or its abbreviation.
struct SetCase {
    std::vector<std::string> settings;
    const char* option;
    const char* value;     // nullptr: the option is not set
    const char* messages;  // what standard error shows, exactly
};

TEST(SetOption, ValuesRangesLocksAndWeakSettings) {
    // A range check reads the leading number but stores the text as given: "5X" passes as 5 and
    // stays "5X", while an empty value counts as out of range for AUTODAYS. A number too large to
    // hold is refused, not wrapped. A refused value leaves the earlier one in place, so HDRLEVEL=2
    // survives HDRLEVEL=9. OVERRIDE still lets the option be set once and refuses the next
    // setting. A '^' after the name sets the option only if it has no setting yet, but on a locked
    // option it still reports message 63.
    const SetCase cases[] = {
        {{"HDRL=2"}, "HDRLEVEL", "2", ""},
        {{"hdrlevel=3"}, "HDRL", "3", ""},
        {{"HDRLEVEL=0"}, "HDRLEVEL", "0", ""},
        {{"HDRLEVEL=4"}, "HDRLEVEL", nullptr, "QOR: ERROR 27 - Value for the 'HDRLEVEL' option is out of range \n"},
        {{"HDRLEVEL=-1"}, "HDRLEVEL", nullptr, "QOR: ERROR 27 - Value for the 'HDRLEVEL' option is out of range \n"},
        {{"AUTODAYS=0"}, "AUTODAYS", nullptr, "QOR: ERROR 27 - Value for the 'AUTODAYS' option is out of range \n"},
        {{"AUTODAYS"}, "AUTODAYS", nullptr, "QOR: ERROR 27 - Value for the 'AUTODAYS' option is out of range \n"},
        {{"AUTODAYS=5X"}, "AUTODAYS", "5X", ""},
        {{"DAYS=  +7"}, "AUTODAYS", "  +7", ""},
        {{"AUTOSPACE=99999999999999999999999"},
         "AUTOSPACE",
         nullptr,
         "QOR: ERROR 27 - Value for the 'AUTOSPACE' option is out of range \n"},
        {{"HDRLEVEL=2", "HDRLEVEL=9"},
         "HDRLEVEL",
         "2",
         "QOR: ERROR 27 - Value for the 'HDRLEVEL' option is out of range \n"},
        {{"RECSLIMIT=0"}, "RECSLIMIT", "0", ""},
        {{"NOSUCH=1"}, "NOSUCH", nullptr, "QOR: ERROR 17 - 'NOSUCH' is an invalid option \n"},
        {{"OUTDIR=F:\\INV", "OUTDIR=C:\\"}, "OUTDIR", "C:\\", ""},
        {{"OVERRIDE=OUTDIR", "OUTDIR=F:\\INV", "OUTDIR=C:\\"},
         "OUTDIR",
         "F:\\INV",
         "QOR: ERROR 63 - Option is locked from being overridden: OUTDIR\n"},
        {{"OVR=OUTD", "OUTD=F:\\INV", "OUTDIR^=C:\\"},
         "OUTDIR",
         "F:\\INV",
         "QOR: ERROR 63 - Option is locked from being overridden: OUTDIR\n"},
        {{"OVERRIDE=SKIPDRIVES", "SKIPDRIVES=A", "SKIPDRIVES=B"},
         "SKIPDRIVES",
         "B",
         "QOR: ERROR 17 - 'SKIPDRIVES' is an invalid option for OVERRIDE\n"},
        {{"OVERRIDE=NOSUCH"}, "OVERRIDE", nullptr, "QOR: ERROR 17 - 'NOSUCH' is an invalid option for OVERRIDE\n"},
        {{"OVERRIDE=QUIET"}, "OVERRIDE", nullptr, ""},
        {{"OUTDIR^=F:\\INV"}, "OUTDIR", "F:\\INV", ""},
        {{"OUTDIR=F:\\INV", "OUTDIR^=C:\\"}, "OUTDIR", "F:\\INV", ""},
        {{"BANNER=" + std::string(120, 'B')},
         "BANNER",
         "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
         ""},
        {{"COMMAND=INV STATUS /NOHW"}, "COMMAND", nullptr, ""},
        {{"^"}, "OUTDIR", nullptr, "QOR: ERROR 17 - '' is an invalid option \n"},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.settings.back());
        OptionRun fixture;
        qor::Run& run = *fixture.run;
        // All settings of a row share one capture, so the expected text is everything they report
        // together, and an extra message fails the row as well.
        EXPECT_EQ(stderrOf([&] { setAll(run, c.settings); }), c.messages);
        const int row = run.options.find(c.option);
        if (c.value == nullptr) {
            // An unknown name such as NOSUCH has row -1, so the test for a negative row must come
            // first to keep isSet away from it.
            EXPECT_TRUE(row < 0 || !run.options.isSet(row));
            EXPECT_EQ(optionValue(run, c.option), "");
        } else {
            EXPECT_EQ(optionValue(run, c.option), c.value);
            // The row is used here without a check, so an entry with a value must name an option
            // that exists.
            EXPECT_TRUE(optionGiven(run, run.options.definition(row).code));
        }
    }
}

TEST(SetOption, ResultTellsWhetherAMessageWasReported) {
    OptionRun fixture;
    qor::Run& run = *fixture.run;
    // The steps build on each other: TOTALS has to be set before OVERRIDE locks it, or the second
    // setting would be the first one and be accepted. The captured text is dropped, as only the
    // results matter here.
    stderrOf([&] {
        EXPECT_TRUE(setOption(run, qor::opt::TOTALS));
        EXPECT_FALSE(setOption(run, qor::opt::HDRLEVEL, "7"));
        EXPECT_FALSE(setOptionByName(run, "NOPE", ""));
        EXPECT_TRUE(setOption(run, qor::opt::OVERRIDE, "TOTALS"));
        EXPECT_FALSE(setOption(run, qor::opt::TOTALS));
        EXPECT_FALSE(unsetOption(run, qor::opt::TOTALS));  // locked: unsetting is refused too
        // A weak setting of a locked option is a refusal with a message, so it returns false too.
        EXPECT_TRUE(setOptionByName(run, "TOTALS^", "X") == false);
    });
    // Still given, because the refused unset and settings above changed nothing.
    EXPECT_TRUE(optionGiven(run, qor::opt::TOTALS));
}

TEST(SetOption, UnsetClearsTheOptionAndASetBringsItBack) {
    OptionRun fixture;
    qor::Run& run = *fixture.run;
    setOption(run, qor::opt::NODESCEND, "X");
    EXPECT_TRUE(unsetOption(run, qor::opt::NODESCEND));
    EXPECT_FALSE(optionGiven(run, qor::opt::NODESCEND));
    EXPECT_EQ(optionValue(run, "NODESCEND"), "");
    // The new value differs from the first, so reading back Y shows that it was stored and that
    // the old X did not merely reappear.
    setOption(run, qor::opt::NODESCEND, "Y");
    EXPECT_EQ(optionValue(run, qor::opt::NODESCEND), "Y");
}

TEST(SetOption, CommandDefinesAUserCommandInsteadOfSettingTheOption) {
    OptionRun fixture;
    qor::Run& run = *fixture.run;
    // Blanks around the definition are dropped. The first word becomes the name, and the expansion
    // starts at the next word, so the run of blanks between them is lost.
    setOptionByName(run, "COMMAND", "  INV   STATUS /NOHW  ");
    setOptionByName(run, "CMD", "INV FILES");
    setOptionByName(run, "BARE", "");
    // Looking up in lower case finds the command stored as INV. The result is a null pointer for
    // an unknown name, so it is asserted before use.
    const auto* inv = qor::core::findUserCommand(run, "inv");
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(inv->name, "INV");
    ASSERT_TRUE(inv->expansion.has_value());
    EXPECT_EQ(*inv->expansion, "STATUS /NOHW");  // the first definition wins
    EXPECT_FALSE(optionGiven(run, qor::opt::COMMAND));
    EXPECT_EQ(qor::core::findUserCommand(run, "NOSUCH"), nullptr);
}

TEST(SetOption, ThirtyFirstUserCommandIsRefused) {
    OptionRun fixture;
    qor::Run& run = *fixture.run;
    std::string err = stderrOf([&] {
        // The loop defines C0 to C30, which is 31 commands. C0 to C29 fill the 30 places, and C30
        // alone is refused, hence exactly one message.
        for (int i = 0; i < 31; ++i) setOption(run, qor::opt::COMMAND, "C" + std::to_string(i) + " STATUS");
    });
    EXPECT_EQ(err, "QOR: ERROR 58 - Maximum number of user-defined commands exceeded\n");
    EXPECT_NE(qor::core::findUserCommand(run, "C29"), nullptr);
    EXPECT_EQ(qor::core::findUserCommand(run, "C30"), nullptr);
}

// Covers the state after postProcessOptions: the output type and whether output was requested,
// then selected option values and switches.
struct PostCase {
    std::vector<std::string> settings;
    int outputType;
    bool requested;
    std::vector<std::pair<const char*, const char*>> values;  // option, value ("" also: not set)
    std::vector<std::pair<int, bool>> given;
    const char* messages;
};

TEST(PostProcessOptions, DerivedSettings) {
    using namespace qor::opt;
    // BATCH brings its own FILETYPE of DBASE, type 1, but an explicit ASCII wins and gives type 3,
    // with QUIET still switched on. BATCHFILE is accepted like BATCH, whereas DBF does not pass
    // for DBASE. FLOPPY replaces even a given OUTDIR by A:\, yet supplies FILENAME and NEEDSPACE
    // only when they are missing: NEEDSPACE=9 stays 9, otherwise it becomes 50. MOVEME passes here
    // because the fixture's default DOS version is 6.20.
    const PostCase cases[] = {
        {{}, 0, false, {}, {{FILETYPE, false}}, ""},
        {{"BATCH"},
         1,
         true,
         {{"FILETYPE", "DBASE"}},
         {{QUIET, true}, {NOREADMSG, true}, {OVERWRITE, true}, {HIDE, true}},
         ""},
        {{"BATCH", "FILETYPE=ASCII"}, 3, true, {{"FILETYPE", "ASCII"}}, {{QUIET, true}}, ""},
        {{"FILETYPE=DBASE"}, 1, true, {}, {{QUIET, false}}, ""},
        {{"FILETYPE=LOTUS"}, 4, true, {}, {}, ""},
        {{"FILETYPE=BATCH"}, 5, true, {}, {}, ""},
        {{"FILETYPE=BATCH", "BATCHLINE=COPY_%S_B:"}, 5, true, {}, {}, ""},
        {{"FILETYPE=BATCH", "BATCHLINE=ECHO_%1_%2"}, 5, true, {}, {}, ""},
        {{"FILETYPE=BATCHFILE"}, 5, true, {}, {}, ""},
        {{"FILETYPE=PARADOX"}, 0, false, {}, {}, "QOR: ERROR 17 - 'PARADOX' is an invalid option for FILETYPE\n"},
        {{"FILETYPE=DBF"}, 0, false, {}, {}, "QOR: ERROR 17 - 'DBF' is an invalid option for FILETYPE\n"},
        {{"FLOPPY", "FILENAME=X"}, 0, false, {{"FILENAME", "X"}, {"OUTDIR", "A:\\"}, {"NEEDSPACE", "50"}}, {}, ""},
        {{"FLOPPY", "OUTDIR=F:\\", "NEEDSPACE=9"},
         0,
         false,
         {{"FILENAME", "TEMP"}, {"OUTDIR", "A:\\"}, {"NEEDSPACE", "9"}},
         {},
         ""},
        {{"NODESCEND", "DESCEND"}, 0, false, {}, {{NODESCEND, false}, {DESCEND, true}}, ""},
        {{"FORCEGLOBAL"}, 0, false, {}, {{ENTIREDISK, true}, {ALLDISKS, true}}, ""},
        {{"MOVEME"}, 0, false, {}, {{MOVEME, true}}, ""},
    };
    for (const PostCase& c : cases) {
        // The first row has no settings, and back() on an empty vector is undefined, hence the
        // separate label.
        SCOPED_TRACE(c.settings.empty() ? "none" : c.settings.back());
        OptionRun fixture;
        qor::Run& run = *fixture.run;
        // Settings are made outside the capture, so the expected messages come from
        // postProcessOptions alone. A wrong FILETYPE is therefore accepted when set and reported
        // only in the next step.
        setAll(run, c.settings);
        EXPECT_EQ(stderrOf([&] { postProcessOptions(run); }), c.messages);
        // A refused FILETYPE leaves the type at 0 and output not requested.
        EXPECT_EQ(static_cast<int>(run.output.type), c.outputType);
        EXPECT_EQ(run.output.requested, c.requested);
        for (const auto& [name, value] : c.values) EXPECT_EQ(optionValue(run, name), value) << name;
        for (const auto& [code, given] : c.given) EXPECT_EQ(optionGiven(run, code), given) << code;
    }
}

TEST(PostProcessOptions, SwitchesFollowSettingsMadeBeforeTheyWereCleared) {
    OptionRun fixture;
    qor::Run& run = *fixture.run;
    setOption(run, qor::opt::TOTALS);
    setOption(run, qor::opt::DESCEND);
    // NODESCEND is set last and still loses to DESCEND. With the opposite order in the table
    // above, this shows that the order of the two does not matter.
    setOption(run, qor::opt::NODESCEND);
    // Clearing empties only the switch array. The set flags in the rows remain, and
    // postProcessOptions has to rebuild the switches from them, or TOTALS would be lost.
    run.options.clearSwitches();
    postProcessOptions(run);
    EXPECT_TRUE(optionGiven(run, qor::opt::TOTALS));
    EXPECT_FALSE(optionGiven(run, qor::opt::NODESCEND));
}

TEST(PostProcessOptions, RingBellAsksForTheBellAtExit) {
    OptionRun fixture;
    qor::Run& run = *fixture.run;
    postProcessOptions(run);
    EXPECT_FALSE(run.ringBell);
    setOption(run, qor::opt::RINGBELL);
    // The same run is processed a second time, so postProcessOptions must cope with being called
    // again after a further setting.
    postProcessOptions(run);
    EXPECT_TRUE(run.ringBell);
}

TEST(PostProcessOptions, MoveMeEndsARunInAnOs2Box) {
    // A DOS box of OS/2 1.x reports a major version of 10, which is how the run can tell where it
    // is.
    OptionRun fixture("10.30");
    qor::Run& run = *fixture.run;
    setOption(run, qor::opt::MOVEME);
    // The value -1 stays if no RunExit is thrown, so the check for 1 also proves that the run
    // ended.
    int code = -1;
    const std::string err = stderrOf([&] {
        // Caught inside the captured call, so that stderrOf returns normally with the message
        // text.
        try {
            postProcessOptions(run);
        } catch (const qor::RunExit& e) {
            code = e.code;
        }
    });
    EXPECT_EQ(err, "QOR: ERROR 24 - The 'MOVEME' option is incompatible with OS/2\n");
    EXPECT_EQ(code, 1);
}

}  // namespace

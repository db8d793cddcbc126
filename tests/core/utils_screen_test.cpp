// Screen output: the paging newline and its "-- More -- " prompt, rule lines, report
// headers, the BIOS teletype and keyboard.
#include "core/screen_output.h"

#include "core/run.h"
#include "core/trace.h"
#include "utils_test_machine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace qor::core;
using qortest::capture;
using qortest::UtilRun;

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // The search resumes one character after each match, so overlapping matches would count too.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(UtilsPaging, MorePromptEvery21LinesOnlyWhenPagingApplies) {
    struct Case {
        bool pause, terminal, outputOpen;
        std::size_t prompts;
    };
    // Only the first case meets all the conditions: PAUSE set, a terminal, and no output file. Its
    // 50 newlines bring prompts after the 21st and 42nd, so two.
    const Case cases[] = {
        {true, true, false, 2},
        {true, false, false, 0},  // redirected standard output never pages
        {false, true, false, 0},
        {true, true, true, 0},  // an output file is open
    };
    for (const Case& c : cases) {
        UtilRun r;
        r.machine->terminal = c.terminal;
        r.run->output.state = c.outputOpen ? qor::core::OutputState::Open : qor::core::OutputState::None;
        if (c.pause) r.set("PAUSE");
        auto got = capture([&] { pagingNewline(*r.run, 50); });
        EXPECT_EQ(occurrences(got.out, "-- More -- "), c.prompts);
        EXPECT_EQ(occurrences(got.out, "\n"), 50u);
        // The key queue is empty, so the scripted keyboard answers Escape at once and each prompt
        // costs one read. A case without prompts must not touch the keyboard, or a redirected run
        // could hang.
        EXPECT_EQ(r.machine->keysRead, static_cast<int>(c.prompts));
    }
}

TEST(UtilsPaging, PromptWaitsThenReturnsTheCursor) {
    UtilRun r;
    r.machine->terminal = true;
    r.set("PAUSE");
    // The leading 0 marks an extended key whose second code follows. Both must be consumed, or the
    // code would answer the next prompt; 'x' has to stay in the queue.
    r.machine->keys = {0, 0x3B, 'x'};  // an extended key is read twice
    auto got = capture([&] {
        // The line count carries over between calls: 20 newlines bring no prompt, and the single
        // one after them does. The carriage return after the prompt lets the next output write
        // over it.
        pagingNewline(*r.run, 20);
        EXPECT_EQ(r.machine->keysRead, 0);
        pagingNewline(*r.run, 1);
    });
    EXPECT_EQ(got.out, std::string(21, '\n') + "-- More -- \r");
    EXPECT_EQ(r.machine->keysRead, 2);
    EXPECT_EQ(r.machine->keys.front(), 'x');
}

TEST(UtilsPaging, TraceLinesCountTowardThePage) {
    UtilRun r;
    r.machine->terminal = true;
    r.set("PAUSE");
    auto got = capture([&] {
        // These lines go to standard error, so the captured output shows a single newline, yet
        // they use up 20 of the page's 21 lines.
        for (int i = 0; i < 20; ++i) writeTraceLine(*r.run, "t");
        pagingNewline(*r.run, 1);
    });
    EXPECT_EQ(got.out, "\n-- More -- \r");
}

TEST(UtilsScreen, RuleLine) {
    UtilRun r;
    // One newline comes before the rule and two after it, the first of those ending the rule line
    // itself.
    auto got = capture([&] { ruleLine(*r.run, '-', 1, 2); });
    EXPECT_EQ(got.out, "\n" + std::string(79, '-') + "\n\n");
}

const std::string equals(79, '=');
const std::string dashes(79, '-');

TEST(UtilsScreen, ReportHeaderByLevel) {
    struct Case {
        const char* level;    // nullptr: not given
        const char* dateFmt;  // nullptr: not given
        const char* title;
        std::string out;
    };
    // Without HDRLEVEL the header is that of level 1; level 0 prints nothing, 2 adds the date and
    // 3 also the user and computer. An unsupported date format puts a notice in place of the date.
    // A leading "^" centres the title in 79 columns, rounding down: (79 - 4) / 2 gives 37 spaces
    // for ABCD and (79 - 3) / 2 gives 38 for ABC.
    const Case cases[] = {
        {nullptr, nullptr, "STATUS", "\n\n" + equals + "\nSTATUS\n" + dashes + "\n"},
        {"1", nullptr, "STATUS", "\n\n" + equals + "\nSTATUS\n" + dashes + "\n"},
        {"0", nullptr, "STATUS", ""},
        {"2", nullptr, "STATUS", "\n\n" + equals + "\nSTATUS\n  Mon Mar  1 13:45:07 1993\n" + dashes + "\n"},
        {"3", "2", "STATUS",
         "\n\n" + equals + "\nSTATUS\n  UNKNOWN DATE FMT\n  User: ANN   Computer ID: PC42\n" + dashes + "\n"},
        {nullptr, nullptr, "^ABCD", "\n\n" + equals + "\n" + std::string(37, ' ') + "ABCD\n" + dashes + "\n"},
        {nullptr, nullptr, "^ABC", "\n\n" + equals + "\n" + std::string(38, ' ') + "ABC\n" + dashes + "\n"},
    };
    for (const Case& c : cases) {
        UtilRun r;
        if (c.level) r.set("HDRLEVEL", c.level);
        if (c.dateFmt) r.set("HDRDATEFMT", c.dateFmt);
        // User and computer are set in every case, so their absence below level 3 is due to the
        // level alone.
        r.set("USERNAME", "ANN");
        r.set("COMPUTERID", "PC42");
        auto got = capture([&] { reportHeader(*r.run, c.title); });
        EXPECT_EQ(got.out, c.out) << (c.level ? c.level : "-") << " " << c.title;
    }
}

TEST(UtilsScreen, NoHeaderWhileAnOutputFileIsOpen) {
    UtilRun r;
    // The state alone suppresses the header; no real file has to be opened.
    r.run->output.state = qor::core::OutputState::Open;
    auto got = capture([&] { reportHeader(*r.run, "STATUS"); });
    EXPECT_EQ(got.out, "");
}

TEST(UtilsScreen, BellBiosWriteAndKey) {
    UtilRun r;
    auto got = capture([&] { bell(*r.run); });
    EXPECT_EQ(got.err, "\a");
    // BIOS output bypasses the standard streams, so it is checked in the scripted teletype text
    // and needs no capture.
    biosWrite(*r.run, "Abort (Y/N)? ");
    EXPECT_EQ(r.machine->teletypeText, "Abort (Y/N)? ");
    // Here F10 is a single entry in the queue, unlike the pair of codes at the paging prompt, so
    // each call to biosKey takes one entry.
    r.machine->keys = {'y', qor::platform::key::F10};
    EXPECT_EQ(biosKey(*r.run), 'y');
    EXPECT_EQ(biosKey(*r.run), 0);  // an extended key has no character code
    UtilRun silent;
    silent.set("SILENCEBELL");
    auto none = capture([&] { bell(*silent.run); });
    EXPECT_EQ(none.err, "");
}

}  // namespace

// The memory accounting of a whole run, as DEBUG M and MEMSIZE show it: every block the run
// takes and gives back is one trace line with the running total, and the total ends at what
// the run itself still holds.
#include "support/sim_pc.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace qortest;

struct MemoryPc : SimPc {
    MemoryPc() : SimPc(fixtureText("core/memory_pc.ini")) {}
    RunResult qor(const std::vector<std::string>& args) const { return SimPc::qor(args, {{"QORTEST", "ABC"}}); }
};

// One accounting line: " >>  Memalloc:  56 63", or "QOR: Memory alloc: 1000".
struct MemoryLine {
    std::string word;  // Memalloc, Memstrdup, Memfree or Memory alloc
    std::int64_t bytes = 0;
    std::int64_t total = 0;
};

// The number that ends `rest` after `prefix`, or none.
bool numberAfter(const std::string& line, const std::string& prefix, std::int64_t& number, std::string& rest) {
    if (line.rfind(prefix, 0) != 0) return false;
    rest = line.substr(prefix.size());
    const std::size_t blank = rest.rfind(' ');
    const std::string digits = blank == std::string::npos ? rest : rest.substr(blank + 1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    number = std::stoll(digits);
    rest = blank == std::string::npos ? "" : rest.substr(0, blank);
    return true;
}

std::vector<MemoryLine> memoryLines(const std::string& err) {
    std::vector<MemoryLine> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        std::int64_t total = 0;
        std::string rest;
        if (numberAfter(line, "QOR: Memory alloc: ", total, rest) && rest.empty()) {
            lines.push_back({"Memory alloc", 0, total});
            continue;
        }
        for (const char* word : {"Memalloc", "Memstrdup", "Memfree"}) {
            std::int64_t bytes = 0;
            std::string size;
            if (!numberAfter(line, std::string(" >>  ") + word + ":  ", total, rest)) continue;
            if (numberAfter("x" + rest, "x", bytes, size) && size.empty()) lines.push_back({word, bytes, total});
        }
    }
    return lines;
}

std::vector<MemoryLine> traced(const std::vector<MemoryLine>& lines) {
    std::vector<MemoryLine> out;
    for (const MemoryLine& l : lines)
        if (l.word != "Memory alloc") out.push_back(l);
    return out;
}

TEST(MemoryRun, DebugMTracesEveryBlockWithTheRunningTotal) {
    MemoryPc pc;
    struct Case {
        std::vector<std::string> args;
        std::int64_t stillHeld;  // the command word and the option texts the run keeps
    } cases[] = {
        {{"STATUS", "MEM", "ENV", "/DEBUG=M"}, 6 + 1},
        {{"STATUS", "MEM", "ENV", "/DEBUG=M", "/OUTDIR=C:\\"}, 6 + 1 + 3},
    };
    for (const Case& c : cases) {
        RunResult r = pc.qor(c.args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::vector<MemoryLine> lines = traced(memoryLines(r.err));
        ASSERT_FALSE(lines.empty()) << r.err;
        // Each line moves the total by its own size: nothing is counted without a line.
        std::int64_t total = lines.front().word == "Memfree" ? lines.front().total + lines.front().bytes
                                                             : lines.front().total - lines.front().bytes;
        std::map<std::int64_t, int> outstanding;  // sizes taken and not yet given back
        int allocations = 0, releases = 0;
        for (const MemoryLine& l : lines) {
            total += l.word == "Memfree" ? -l.bytes : l.bytes;
            EXPECT_EQ(l.total, total) << l.word << " " << l.bytes;
            if (l.word == "Memfree") {
                ++releases;
                EXPECT_GT(outstanding[l.bytes]--, 0) << "a release of " << l.bytes << " bytes never taken";
            } else {
                ++allocations;
                ++outstanding[l.bytes];
            }
        }
        EXPECT_GT(allocations, 3) << r.err;
        EXPECT_GT(releases, 3) << r.err;
        // The environment string the test adds is one of the item texts.
        int environmentCopies = 0;
        for (const MemoryLine& l : lines) environmentCopies += l.word == "Memstrdup" && l.bytes == 11;  // QORTEST=ABC
        EXPECT_GE(environmentCopies, 1) << r.err;
        // The layers give back everything at the end; the run keeps its own texts.
        EXPECT_EQ(lines.back().word, "Memfree");
        EXPECT_EQ(lines.back().total, c.stillHeld) << r.err;
    }
}

// MEMSIZE=n shows "Memory alloc: " just before the allocation that makes the total an exact
// multiple of n, with DEBUG M or without it (DEBUG N traces nothing here and is as long as M).
TEST(MemoryRun, MemsizeShowsTheTotalAtEachExactMultiple) {
    MemoryPc pc;
    // First a run whose interval no total reaches, to learn the totals.
    RunResult probe = pc.qor({"STATUS", "MEM", "ENV", "/DEBUG=M", "/MEMSIZE=9999"});
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    std::int64_t interval = 0;
    for (const MemoryLine& l : memoryLines(probe.err)) {
        ASSERT_NE(l.word, "Memory alloc") << probe.err;
        if (l.word == "Memalloc" && l.total >= 1000 && l.total <= 9999) {
            interval = l.total;
            break;
        }
    }
    ASSERT_NE(interval, 0) << probe.err;
    for (const std::string& interval_text : {std::to_string(interval), std::string("1000")}) {
        const std::int64_t n = std::stoll(interval_text);
        RunResult r = pc.qor({"STATUS", "MEM", "ENV", "/DEBUG=M", "/MEMSIZE=" + interval_text});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::vector<MemoryLine> lines = memoryLines(r.err);
        std::vector<std::int64_t> expected, shown;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].word == "Memalloc" && lines[i].total % n == 0) expected.push_back(lines[i].total);
            if (lines[i].word != "Memory alloc") continue;
            shown.push_back(lines[i].total);
            ASSERT_LT(i + 1, lines.size());
            EXPECT_EQ(lines[i + 1].word, "Memalloc");
            EXPECT_EQ(lines[i + 1].total, lines[i].total);
        }
        EXPECT_EQ(shown, expected) << r.err;
        if (n == interval) {
            EXPECT_FALSE(shown.empty()) << r.err;
        }
        // Without the trace the same lines come, and only they.
        RunResult quiet = pc.qor({"STATUS", "MEM", "ENV", "/DEBUG=N", "/MEMSIZE=" + interval_text});
        ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
        const std::vector<MemoryLine> quietLines = memoryLines(quiet.err);
        EXPECT_TRUE(traced(quietLines).empty()) << quiet.err;
        std::vector<std::int64_t> quietShown;
        for (const MemoryLine& l : quietLines) quietShown.push_back(l.total);
        EXPECT_EQ(quietShown, expected) << quiet.err;
    }
}

TEST(MemoryRun, WithoutDebugMOrMemsizeNothingIsShown) {
    MemoryPc pc;
    RunResult r = pc.qor({"STATUS", "MEM", "ENV", "/DEBUG=N"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(memoryLines(r.err).empty()) << r.err;
}

}  // namespace

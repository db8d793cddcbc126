// The debug trace writer, KXDEBUG.TXT, the DOS call and position traces, the heap
// checkpoints and the memory accounting of DEBUG M and MEMSIZE.
#include "core/trace.h"

#include "core/command_line.h"
#include "core/file_utils.h"
#include "core/ini_files.h"
#include "core/memory.h"
#include "core/option_table.h"
#include "core/run.h"
#include "utils_test_machine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using qortest::capture;
using qortest::readFile;
using qortest::UtilRun;

// The trace file is created afresh, not appended to: the text of an older run is put there first
// and must be gone afterwards. One shared open gives two trace lines, numbered 1 and 2, and both
// carry the caller's position with the ".c" dropped, so "sub.c" and 41 read as sub/41. In the file
// the lines end in CR LF, while on standard error they end in a bare line feed.
TEST(TraceWriter, FileOpensGoToKxdebugWithDebugfileAndNothingToTheScreen) {
    UtilRun r;
    r.machine->terminal = true;
    qortest::writeFile(r.host("KXDEBUG.TXT"), "an older run\r\n");
    qortest::writeFile(r.host("A.TXT"), "a\n");
    r.set("DEBUG", "O");
    r.set("DEBUGFILE");
    auto got = capture([&] {
        auto file = qor::core::openSharedRead(*r.run, "C:\\A.TXT", true, "sub.c", 41);
        EXPECT_TRUE(file);
    });
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.out, "");
    // Dropping the handle closes the trace file before the host reads it back; until then the run
    // still owns it.
    r.run->trace.debugFile.reset();
    EXPECT_EQ(readFile(r.host("KXDEBUG.TXT")),
              " >> Opening file C:\\A.TXT for readshared 1 at sub/41\r\n"
              " >> Opening file C:\\A.TXT for readshared 2 at sub/41\r\n");
}

// With DEBUG set but no DEBUGFILE, both the trace made inside an open and a line written directly
// end up on standard error, in call order, and no KXDEBUG.TXT appears.
TEST(TraceWriter, WithoutDebugfileLinesGoToStandardError) {
    UtilRun r;
    r.machine->terminal = true;
    r.set("DEBUG", "O");
    auto got = capture([&] {
        qor::core::openForWriting(*r.run, "C:\\OUT.TXT", false, true, "dbase", 7);
        qor::core::writeTraceLine(*r.run, "second");
    });
    EXPECT_EQ(got.err, " >> Opening file C:\\OUT.TXT for writeonly at dbase/7\n >> second\n");
    EXPECT_EQ(got.out, "");
    EXPECT_FALSE(std::filesystem::exists(r.host("KXDEBUG.TXT")));
}

TEST(TraceWriter, TraceFileThatCannotBeCreatedEndsTheRun) {
    UtilRun r;
    r.machine->terminal = true;
    // A directory that already bears the trace file's name makes creating the file impossible,
    // whatever rights the test runs with.
    std::filesystem::create_directories(r.host("KXDEBUG.TXT"));
    r.set("DEBUGFILE");
    auto got = capture([&] { qor::core::writeTraceLine(*r.run, "x"); });
    // The failed creation ends the run through RunExit with code 1 rather than falling back to
    // standard error. Standard output must get some text too, but its wording is left open here.
    EXPECT_EQ(got.exitCode, 1);
    EXPECT_EQ(got.err, "QOR: ERROR 25 - Internal error detected (sub2/310)\n");
    EXPECT_FALSE(got.out.empty());
}

TEST(TraceWriter, TextsErrorTraceAndPosition) {
    UtilRun r;
    r.machine->terminal = true;
    r.set("DEBUG", "H");
    auto got = capture([&] {
        // Each piece is written with one space before it, after the " >> " prefix. "Memalloc: "
        // brings its own trailing space, which is why two spaces stand before 12 but only one
        // before 40.
        qor::core::traceTexts(*r.run, {"Memalloc: ", "12", "40"});
        // An error trace sounds the bell first, so the expected text has \a ahead of the prefix. A
        // formatted trace, unlike the joined pieces, gets no extra space: " >> n=5".
        qor::core::errorTrace(*r.run, "bad");
        qor::core::tracePosition(*r.run, "opt", 120);
        qor::core::traceFormatted(*r.run, "%s=%d", "n", 5);
    });
    EXPECT_EQ(got.err, " >>  Memalloc:  12 40\n\a >> *!*: bad\n >>  At line  120  in  opt\n >> n=5\n");
}

// Another DEBUG letter is set here, so the silence comes from the missing H and not from tracing
// being off altogether.
TEST(TraceWriter, PositionNeedsLetterH) {
    UtilRun r;
    r.set("DEBUG", "O");
    auto got = capture([&] { qor::core::tracePosition(*r.run, "opt", 120); });
    EXPECT_EQ(got.err, "");
}

// These lines go to standard output, unlike the other traces. Letter 2 shows a call whatever its
// code; letter 1 shows it only for a non-zero code, so 18 appears and 0 does not. Path and call
// name are padded to fixed columns, so the spaces in the expected line matter.
TEST(TraceDosCall, Letter2TracesEveryCallLetter1OnlyFailures) {
    struct Case {
        const char* letters;
        int code;
        bool shown;
    };
    const Case cases[] = {
        {"2", 0, true}, {"2", 18, true}, {"1", 18, true}, {"1", 0, false}, {"O", 18, false},
    };
    for (const Case& c : cases) {
        UtilRun r;
        r.set("DEBUG", c.letters);
        auto got = capture([&] { qor::core::traceDosCall(*r.run, "findfirst", "C:\\*.*", c.code); });
        std::string line = "File=C:\\*.*           Call=findfirst      :  Ret=" + std::to_string(c.code) + "\n";
        EXPECT_EQ(got.out, c.shown ? line : "") << c.letters << " " << c.code;
        EXPECT_EQ(got.err, "");
    }
}

TEST(TraceCheckpoint, ReportsOnlyADamagedHeap) {
    struct Case {
        // Three answers are possible: no value when the machine cannot tell, true for a sound
        // heap, false for a damaged one. Only false may produce output.
        std::optional<bool> heap;
        const char* err;
        const char* out;
    };
    const Case cases[] = {
        {std::nullopt, "", ""},
        {true, "", ""},
        {false, "\a >> *!*: HEAP ERROR! - Bad Heap Node\n", "* SOURCE ERROR at opt line 310 \n"},
    };
    for (const Case& c : cases) {
        UtilRun r;
        r.machine->terminal = true;
        r.machine->heap = c.heap;
        auto got = capture([&] { qor::core::checkpoint(*r.run, "opt", 310); });
        EXPECT_EQ(got.err, c.err);
        EXPECT_EQ(got.out, c.out);
        // A damaged heap is reported but does not end the run: the bell and error trace go to
        // standard error, the position to standard output, and the call returns.
        EXPECT_EQ(got.exitCode, -1);
    }
}

// The option, INI and user-command routines check the heap at their entry and exit; a
// routine that ends the run skips its exit check.
TEST(TraceCheckpoint, ControlRoutinesCheckAtEntryAndExit) {
    struct Case {
        const char* routine;
        std::function<void(qor::Run&)> call;
        // The numbers stand in the order they are reported, so nested calls show up inside their
        // caller. For the user command, setOption enters at 100, the command routine runs from 400
        // to 401, and setOption leaves at 101.
        std::vector<int> lines;  // of "* SOURCE ERROR at opt line N"
        int exitCode;
    };
    const std::vector<Case> cases = {
        {"set option", [](qor::Run& run) { qor::core::setOption(run, qor::opt::QUIET); }, {100, 101}, -1},
        {"user command",
         [](qor::Run& run) { qor::core::setOption(run, qor::opt::COMMAND, "INV STATUS"); },
         {100, 400, 401, 101},
         -1},
        {"INI file", [](qor::Run& run) { qor::core::processIniFile(run, "C:\\SITE.INI"); }, {200, 100, 101, 201}, -1},
        {"command line",
         [](qor::Run& run) { qor::core::parseCommandLine(run, "RUN /NOHW"); },
         {300, 100, 101, 301},
         -1},
        {"post-processing", [](qor::Run& run) { qor::core::postProcessOptions(run); }, {110, 111}, -1},
        {"fatal end inside",
         [](qor::Run& run) {
             std::string line = "RUN";
             // Ending the run throws out of parseCommandLine before its exit check at 301, so 300
             // is the only line reported.
             for (int i = 0; i < 21; ++i) line += " A";  // message 5 ends the run
             qor::core::parseCommandLine(run, line);
         },
         {300},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        UtilRun r;
        r.machine->terminal = true;
        // A heap that stays damaged turns every checkpoint passed into one visible line, which is
        // how the test sees the order of the checks.
        r.machine->heap = false;
        qortest::writeFile(r.host("SITE.INI"), "NOHW\n");
        auto got = capture([&] { c.call(*r.run); });
        std::string expected;
        for (int line : c.lines) expected += "* SOURCE ERROR at opt line " + std::to_string(line) + " \n";
        EXPECT_EQ(got.out, expected);
        EXPECT_EQ(got.exitCode, c.exitCode);
        r.machine->heap = true;  // a sound heap: the same calls say nothing
        got = capture([&] { qor::core::setOption(*r.run, qor::opt::QUIET); });
        EXPECT_EQ(got.out + got.err, "");
    }
}

// Each trace shows the size and then the new total. From 1 byte held, 100 gives 101 and "abc"
// gives 104, its closing NUL not being counted; the releases bring the total to 4 and back to 1.
// Releasing a null pointer traces nothing and leaves the total alone.
TEST(MemoryAccounting, DebugMTracesEveryAllocationAndRelease) {
    UtilRun r;
    r.machine->terminal = true;
    r.set("DEBUG", "M");
    // The option table's own copy of "M" is the one byte the run holds already.
    ASSERT_EQ(r.run->trace.bytesInUse, 1);
    auto got = capture([&] {
        void* block = qor::core::allocate(*r.run, 100);
        char* text = qor::core::duplicateText(*r.run, "abc");
        EXPECT_STREQ(text, "abc");
        qor::core::release(*r.run, block);
        qor::core::release(*r.run, text);
        qor::core::release(*r.run, nullptr);
    });
    EXPECT_EQ(got.err,
              " >>  Memalloc:  100 101\n >>  Memstrdup:  3 104\n"
              " >>  Memfree:  100 4\n >>  Memfree:  3 1\n");
    EXPECT_EQ(r.run->trace.bytesInUse, 1);
}

TEST(MemoryAccounting, MemsizeShowsTotalsOnExactMultiplesOnly) {
    UtilRun r;
    r.machine->terminal = true;
    r.set("MEMSIZE", "1000");
    const auto held = static_cast<std::size_t>(r.run->trace.bytesInUse);  // the copy of "1000"
    ASSERT_EQ(held, 4u);
    std::vector<void*> blocks;
    auto got = capture([&] {
        // With the 4 bytes held, the totals run 600, 900, 1000, 1999, 2999, 3000. Only 1000 and
        // 3000 are reported: going past 2000 without landing on it shows nothing. The first size
        // is reduced by the held bytes so that the later sums come out exact.
        for (std::size_t bytes :
             {600 - held, std::size_t{300}, std::size_t{100}, std::size_t{999}, std::size_t{1000}, std::size_t{1}}) {
            blocks.push_back(qor::core::allocate(*r.run, bytes));
        }
        // A text copy counts toward the total but shows no report of its own, also when it
        // makes the total a multiple (3000 + 1000); the next allocation that does reports.
        blocks.push_back(qor::core::duplicateText(*r.run, std::string(1000, 'x')));
        blocks.push_back(qor::core::allocate(*r.run, 1000));
    });
    EXPECT_EQ(got.err, "QOR: Memory alloc: 1000\nQOR: Memory alloc: 3000\nQOR: Memory alloc: 5000\n");
    // Releasing all the blocks, the text copy among them, must bring the total back to just the
    // option's own bytes.
    for (void* b : blocks) qor::core::release(*r.run, b);
    EXPECT_EQ(r.run->trace.bytesInUse, static_cast<std::int64_t>(held));
}

TEST(MemoryAccounting, OffWithoutDebugMOrMemsize) {
    UtilRun r;
    auto got = capture([&] {
        void* block = qor::core::allocate(*r.run, 64);
        // Writing the last of the 64 bytes checks that the block is usable to its full size when
        // no accounting takes place.
        static_cast<char*>(block)[63] = 'x';
        qor::core::release(*r.run, block);
    });
    EXPECT_EQ(got.err, "");
    EXPECT_FALSE(r.run->trace.accounting);
    EXPECT_EQ(r.run->trace.bytesInUse, 0);
}

TEST(MemoryAccounting, ImpossibleAllocationRunsTheOutOfMemoryStop) {
    UtilRun r;
    r.machine->terminal = true;
    // No allocator can supply SIZE_MAX bytes, so this reaches the out-of-memory stop without using
    // up the host's memory. The stop sets the run's abort flag as well as throwing RunExit with
    // code 1.
    auto got = capture([&] { qor::core::allocate(*r.run, SIZE_MAX); });
    EXPECT_EQ(got.exitCode, 1);
    EXPECT_NE(got.err.find("QOR: ERROR 82 - Out of Memory\n"), std::string::npos);
    EXPECT_TRUE(r.run->abort);
}

}  // namespace

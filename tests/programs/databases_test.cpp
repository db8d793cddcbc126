// Loading the signature databases: which files are used, the index made when one is
// missing (and read by another program), and damaged or unusable files.
#include "programs_test_support.h"

#include <unistd.h>

namespace {

using namespace qortest;

// The size of 10 goes with the 10 that most tests here pass when they create EDIT.COM.
Row editor(const std::string& desc) { return {{"NAME", "EDIT.COM"}, {"DESC", desc}, {"SIZE", "10"}}; }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string bytesOf(const std::filesystem::path& path) { return readFile(path); }

// Only database 2 is set up, so both the description and the name of the new index must come from
// QORSW2.
TEST(Databases, SecondDatabaseIsUsedWhenTheFirstIsAbsent) {
    Pc pc;
    pc.signatures(2, {editor("From two")});
    pc.file("EDIT.COM", 10);
    RunResult r = pc.qor({"PROGRAMS"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "  1. From two ")) << r.out;
    EXPECT_TRUE(contains(r.out, "Creating Index C:\\IN\\QORSW2.NDX")) << r.out;
}

// The first run has to build the index, an independent reader then looks a key up in it, and a
// second run must use it unchanged. Two records share the name EDIT.COM with ALPHA.EXE between
// them, so the lookup also shows that duplicate keys sit side by side in the index and keep their
// record order.
TEST(Databases, MissingIndexIsCreatedAndReadsBackThroughPerlXBase) {
    Pc pc;
    pc.signatures(1, {editor("Editor"), {{"NAME", "ALPHA.EXE"}, {"DESC", "Alpha"}}, editor("Editor again")});
    pc.file("EDIT.COM", 10);
    const std::string table = bytesOf(pc.in("QORSW1.DBF"));
    RunResult first = pc.qor({"PROGRAMS"});
    ASSERT_TRUE(std::filesystem::exists(pc.in("QORSW1.NDX"))) << first.out;
    EXPECT_EQ(bytesOf(pc.in("QORSW1.DBF")), table);  // the database itself is never written
    // The script prints descriptions from the first EDIT.COM entry onwards and stops at the first
    // other name, so a duplicate filed elsewhere in the index would be missing from the output.
    const std::string script = R"(
use strict; use XBase;
my $table = XBase->new($ARGV[0]) or die XBase->errstr;
my $cursor = $table->prepare_select_with_index($ARGV[1], "NAME", "DESC") or die $table->errstr;
$cursor->find_eq("EDIT.COM");
while (my @row = $cursor->fetch) { last if $row[0] !~ /^EDIT\.COM/; print "$row[1]\n"; }
)";
    writeFile(pc.dir / "find.pl", script);
    RunResult perl = runShell("perl " + (pc.dir / "find.pl").string() + " " + pc.in("QORSW1.DBF").string() + " " +
                              pc.in("QORSW1.NDX").string() + " 2>&1");
    EXPECT_EQ(perl.exitCode, 0) << perl.out;
    EXPECT_EQ(perl.out, "Editor\nEditor again\n");
    // Taken after the Perl lookup and before the second run, so a difference below can only come
    // from qor rewriting the index.
    const std::string index = bytesOf(pc.in("QORSW1.NDX"));
    RunResult second = pc.qor({"PROGRAMS"});
    EXPECT_FALSE(contains(second.out, "Creating Index")) << second.out;
    EXPECT_EQ(bytesOf(pc.in("QORSW1.NDX")), index);
    EXPECT_TRUE(contains(second.out, "  1. Editor ")) << second.out;
}

TEST(Databases, DatabaseWithoutDescIsSkippedAndTheTableFormTried) {
    Pc pc;
    // The explicit field list leaves out DESC, which makes the file a readable table that lacks a
    // required field, not a damaged one.
    pc.signatures(1, {{{"NAME", "EDIT.COM"}}}, {{"NAME", 'C', 12, 0}, {"SIZE", 'N', 8, 0}});
    pc.programTable(1, {{{"progname", "EDIT.COM"}, {"descrip", "From the table"}, {"compmethod", " "}}});
    pc.file("EDIT.COM", 10);
    RunResult r = pc.qor({"PROGRAMS", "/DEBUG=B"});
    // A missing field is no fatal error: the run reports it, goes on to the program table and
    // still identifies EDIT.COM from there.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "Field 'DESC' not defined in file 'C:\\IN\\QORSW1.DBF'")) << r.out;
    EXPECT_TRUE(contains(r.out, "Fields missing in QORSW.DBF - Program search skipped")) << r.out;
    EXPECT_TRUE(contains(r.err, "DBF_CHECKFR: Dbase field not found- DESC")) << r.err;
    EXPECT_TRUE(contains(r.out, "  1. From the table ")) << r.out;
}

// Three ways to have nothing to compare: no database, a database without records, and an input
// folder that is no folder. Each ends with exit code 0 and the same message.
TEST(Databases, NothingToSearchFor) {
    Pc pc;
    pc.file("EDIT.COM", 10);
    RunResult r = pc.qor({"PROGRAMS"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(contains(r.out, "No programs to search for")) << r.out;
    EXPECT_FALSE(contains(r.out, "Starting file scan")) << r.out;
    // A signature database without records gets its index, and has nothing to compare either.
    pc.signatures(1, {});
    RunResult empty = pc.qor({"PROGRAMS"});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_TRUE(contains(empty.out, "Creating Index C:\\IN\\QORSW1.NDX")) << empty.out;
    EXPECT_TRUE(contains(empty.out, "No programs to search for")) << empty.out;
    // This run meets the index that the run before it made for the empty table, so an index
    // without keys must be accepted as valid.
    RunResult again = pc.qor({"PROGRAMS"});
    EXPECT_FALSE(contains(again.out, "Problem with index")) << again.out;
    // An INDIR that is a file, not a directory, holds no database either.
    writeFile(pc.host("NOTADIR"), "x");
    RunResult file = runQor({"PROGRAMS", "/INDIR=C:\\NOTADIR"}, pc.runOptions());
    EXPECT_EQ(file.exitCode, 0);
    EXPECT_TRUE(contains(file.out, "No programs to search for")) << file.out;
}

// The independent signature table and index, damaged one way or another.
struct Damage {
    const char* what;
    const char* file;  // "DBF" or "NDX"
    // Receives the whole content of the chosen file and edits it in place; it may also shorten it.
    std::function<void(std::string&)> change;
    int exitCode;
    const char* message;    // on standard output
    const char* errorLine;  // on standard error, or ""
};

// Stores the value lowest byte first, so 99999 (hex 1869F) becomes 9F 86 01 00. at() throws if the
// position lies outside the file, so a wrong offset fails the test instead of corrupting memory.
void putU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<char>(value >> (8 * i));
}
// Reads from the highest byte down, the reverse of putU32. The cast to unsigned char matters where
// char is signed: a byte such as 9F would otherwise be sign-extended and overwrite the higher
// bits.
std::uint32_t u32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 4; i-- > 0;) v = v << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return v;
}

// Each case damages one of the two files and leaves the other intact. A damaged table ends the run
// with exit code 1, while a damaged index is reported and the exit code stays 0.
TEST(Databases, DamagedFilesAreReportedAndLeftAsTheyWere) {
    const Damage cases[] = {
        {"short table header", "DBF", [](std::string& b) { b.resize(20); }, 1,
         "Problem opening file: C:\\IN\\QORSW1.DBF 5", ""},
        {"record count past the end", "DBF", [](std::string& b) { putU32(b, 4, 99999); }, 1,
         "Problem opening file: C:\\IN\\QORSW1.DBF 5", ""},
        {"short index", "NDX", [](std::string& b) { b.resize(300); }, 0, "Problem with index: C:\\IN\\QORSW1.NDX 8",
         ""},
        {"wrong key length", "NDX", [](std::string& b) { b[12] = 10; }, 0, "Problem with index: C:\\IN\\QORSW1.NDX 8",
         ""},
        {"page cycle", "NDX",
         [](std::string& b) {
             // The number of the root page is read from the start of the file, and pages are 512
             // bytes long. With root 1 the value 1 is written at byte 516, so a search going down
             // from the root comes back to it and must notice that instead of looping forever.
             const std::uint32_t root = u32(b, 0);
             putU32(b, root * 512 + 4, root);  // the root's first child is the root
         },
         0, "", "Index search error"},
    };
    for (const Damage& c : cases) {
        // A new Pc for each case keeps files from an earlier case out of the next one.
        Pc pc;
        std::filesystem::copy_file(fixture("ndx/SIG.DBF"), pc.in("QORSW1.DBF"));
        std::filesystem::copy_file(fixture("ndx/SIG.NDX"), pc.in("QORSW1.NDX"));
        const std::filesystem::path damaged = pc.in(std::string("QORSW1.") + c.file);
        std::string bytes = readFile(damaged);
        c.change(bytes);
        writeFile(damaged, bytes);
        // Read back after the damage is written, so the comparisons at the end of the loop show
        // that qor neither repaired nor rebuilt either file.
        const std::string table = readFile(pc.in("QORSW1.DBF")), index = readFile(pc.in("QORSW1.NDX"));
        pc.file("AAAA.EXE", 1);
        RunResult r = pc.qor({"PROGRAMS"});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << r.out << r.err;
        EXPECT_TRUE(contains(r.out, c.message)) << c.what << "\n" << r.out;
        EXPECT_TRUE(contains(r.err, c.errorLine)) << c.what << "\n" << r.err;
        // Damage must not pass for an empty database, which would hide the problem behind a
        // harmless message.
        EXPECT_FALSE(contains(r.out, "No programs to search for")) << c.what;
        EXPECT_EQ(readFile(pc.in("QORSW1.DBF")), table) << c.what;
        EXPECT_EQ(readFile(pc.in("QORSW1.NDX")), index) << c.what;
    }
}

// The path exists but cannot be read as a table. The message ends in 1 here, where the damaged
// tables above give 5, and the run fails in the same way with exit code 1.
TEST(Databases, SignatureFileThatIsADirectoryEndsTheRun) {
    Pc pc;
    std::filesystem::create_directories(pc.in("QORSW1.DBF"));
    pc.file("EDIT.COM", 1);
    RunResult r = pc.qor({"PROGRAMS"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(contains(r.out, "Problem opening file: C:\\IN\\QORSW1.DBF 1")) << r.out;
}

TEST(Databases, IndexThatCannotBeCreatedStopsIdentification) {
    Pc pc;
    pc.signatures(1, {editor("Editor")});
    // The folder X inside keeps the directory from being empty, so a file cannot simply be renamed
    // over it.
    std::filesystem::create_directories(pc.in("QORSW1.NDX/X"));  // in the way of the index
    pc.file("EDIT.COM", 10);
    RunResult r = pc.qor({"PROGRAMS"});
    // Unlike a table that cannot be opened, a failed index leaves the exit code at 0, but the file
    // scan must not start without it.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(contains(r.out, "Problem with index: C:\\IN\\QORSW1.NDX")) << r.out;
    EXPECT_FALSE(contains(r.out, "Starting file scan")) << r.out;
}

}  // namespace

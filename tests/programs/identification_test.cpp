// Program identification as PROGRAMS shows it: the method letters against signature
// databases written here and written elsewhere, and the program table.
#include "programs_test_support.h"

#include <algorithm>

namespace {

using namespace qortest;

// DATE equals the modification date that Pc::file gives by default, so method D agrees unless a
// test passes another date. No TIME is given, so that column stays blank. With the default layout
// size and sizeVar go through std::stoll in writeTable and must be decimal numbers; an empty
// string would throw.
Row sig(const std::string& name, const std::string& desc, const std::string& size, const std::string& method,
        const std::string& version = "", const std::string& sizeVar = "0") {
    return {{"NAME", name},       {"DESC", desc},       {"SIZE", size},  {"SIZEVAR", sizeVar}, {"PROGMETHOD", method},
            {"VERSION", version}, {"DATE", "19920101"}, {"PRODNO", "7"}, {"COMPNO", "9"},      {"PROGTYPE", "EDT"}};
}

// The report lines after the numbers, e.g. "Editor ....... C:\DOS\EDIT.COM".
std::vector<std::string> found(const RunResult& r) {
    std::vector<std::string> out;
    // The number, the period and the blank take the first five characters. programLines returns
    // lines of at least that length, so substr(5) cannot throw.
    for (const std::string& line : programLines(r.out)) out.push_back(line.substr(5));
    return out;
}

// The found-program entries as DEBUG Z traces them, as "description|version".
std::vector<std::string> entries(const RunResult& r) {
    // Needs a run with /DEBUG=Z and the default ^ separator. Without the trace the result is
    // empty, the same as for a file that was not identified.
    std::vector<std::string> out;
    std::size_t at = 0;
    while ((at = r.err.find(" >> C:\\", at)) != std::string::npos) {
        const std::size_t end = r.err.find('\n', at);
        // at + 4 steps over the blanks and arrows, so the text starts at the drive letter. If the
        // last entry has no newline, end is npos: substr clips the length and the next find,
        // starting at npos, ends the loop.
        const std::string text = r.err.substr(at + 4, end - at - 4);
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (std::size_t caret; (caret = text.find('^', start)) != std::string::npos; start = caret + 1)
            parts.push_back(text.substr(start, caret - start));
        // The part after the last caret is added even when it is empty. An entry without a version
        // ends in a caret, and this keeps its count at nine.
        parts.push_back(text.substr(start));
        // Nine parts are the signature form, with the description at index 1 and the version at
        // index 8, so an entry without version gives "Editor one|". Any other count returns the
        // whole text, which then shows up in the failure message.
        out.push_back(parts.size() == 9 ? parts[1] + "|" + parts[8] : text);
        at = end;
    }
    return out;
}

// The description and its fill together take 35 characters: "Editor" has 6 and gets 29 dots. desc
// must not be longer than 35, because the unsigned subtraction would wrap around to a huge count.
std::string dotted(const std::string& desc, const std::string& path, char fill = '.') {
    return desc + " " + std::string(35 - desc.size(), fill) + " " + path;
}

// Each case puts one DOS\EDIT.COM of the given size on a new PC and reads the answer twice, from
// the debug trace and from the report.
TEST(Identification, MethodLettersDecideWhichRecordNamesTheFile) {
    struct Case {
        const char* what;
        std::vector<Row> records;
        std::uint64_t fileSize;
        std::vector<std::string> options;
        std::vector<std::string> expected;  // "description|version"; empty: not identified
    };
    // Sizes are chosen so that one letter decides. SP takes SIZEVAR as a percentage: 5 of 10000 is
    // 500, so 9600 is above the lower bound of 9500 and 9000 is below it. For "Wide", 100 - 500
    // would be negative, so the range starts at 0 and a file of 3 bytes fits. In the refused case
    // S would reject 100 against 555, so "Sized|" can only come from the N of NS. With SO the
    // record's own N would have accepted the file, but S is applied instead and fails.
    const Case cases[] = {
        {"NS default: the first record in index order, without its version",
         {sig("EDIT.COM", "Editor one", "100", "", "1.0"), sig("EDIT.COM", "Editor two", "555", "", "2.0")},
         555,
         {},
         {"Editor one|"}},
        {"S alone: only the record whose size agrees, with its version",
         {sig("EDIT.COM", "Editor one", "100", "S", "1.0"), sig("EDIT.COM", "Editor two", "555", "S", "2.0")},
         555,
         {},
         {"Editor two|2.0"}},
        {"G is never the result",
         {sig("EDIT.COM", "Skipped", "555", "NG", "1.0"), sig("EDIT.COM", "Kept", "555", "S", "2.0")},
         555,
         {},
         {"Kept|2.0"}},
        {"I prevents identification",
         {sig("EDIT.COM", "Stop", "555", "I"), sig("EDIT.COM", "Matches", "555", "S", "1.0")},
         555,
         {},
         {}},
        {"SP 5 of 10000: 9600 is within",
         {sig("EDIT.COM", "Percent", "10000", "SP", "3.1", "5")},
         9600,
         {},
         {"Percent|3.1"}},
        {"SP 5 of 10000: 9000 is not", {sig("EDIT.COM", "Percent", "10000", "SP", "3.1", "5")}, 9000, {}, {}},
        {"an 11-character PROGMETHOD is refused and NS applies",
         {sig("EDIT.COM", "Sized", "100", "")},
         555,
         {"/PROGMETHOD=SSSSSSSSSSS"},
         {"Sized|"}},
        {"O: the global method for every record",
         {sig("EDIT.COM", "Own N", "100", "N", "1.0")},
         555,
         {"/PROGMETHOD=SO"},
         {}},
        {"a size variance larger than SIZE puts the lower bound at 0",
         {sig("EDIT.COM", "Wide", "100", "S", "1.0", "500")},
         3,
         {},
         {"Wide|1.0"}},
        {"D compares the date", {sig("EDIT.COM", "Dated", "1", "D", "4.0")}, 9, {}, {"Dated|4.0"}},
        {"T needs a TIME field only", {sig("EDIT.COM", "Timed", "1", "T", "5.0")}, 9, {}, {"Timed|5.0"}},
    };
    for (const Case& c : cases) {
        Pc pc;
        pc.signatures(1, c.records);
        // The date is the DATE that sig() writes. The "Dated" case depends on it, since its sizes,
        // 1 and 9, differ.
        pc.file("DOS/EDIT.COM", c.fileSize, "1992-01-01");
        std::vector<std::string> args{"PROGRAMS", "/DEBUG=Z"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult r = pc.qor(args);
        // A file that stays unidentified is a normal result, so the exit code is 0 in those cases
        // too.
        EXPECT_EQ(r.exitCode, 0) << c.what << r.err;
        EXPECT_EQ(entries(r), c.expected) << c.what << "\n" << r.err;
        // The report must list as many programs as the trace has entries: one, or none where
        // expected is empty.
        EXPECT_EQ(found(r).size(), c.expected.size()) << c.what;
    }
}

// Every database is searched in the order of its number: a default taken in one of them wins
// over a match in a later one, of matches the last database's wins, and I in any of them
// leaves the file unnamed.
TEST(Identification, SeveralDatabasesDecideTogether) {
    struct Case {
        const char* what;
        std::vector<std::vector<Row>> databases;  // QORSW1.DBF onwards
        std::vector<std::string> expected;        // "description|version"; empty: not identified
    };
    // The file has 555 bytes, so noMatch fails under S and one and two agree. other has the right
    // size but another name, so it must not disturb a match.
    const Row noMatch = sig("EDIT.COM", "One", "100", "S", "1.0");
    const Row one = sig("EDIT.COM", "One", "555", "S", "1.0");
    const Row two = sig("EDIT.COM", "Two", "555", "S", "2.0");
    const Row other = sig("TOOL.EXE", "Tool", "555", "S", "9.0");
    // In the default case SIZE 100 does not agree with 555, so the S of NS fails and N keeps the
    // record as default. "Two" would match by size in the second database but no longer counts,
    // and the version 1.0 of the default is not shown.
    const Case cases[] = {
        {"a later database names what the first does not", {{noMatch}, {two}}, {"Two|2.0"}},
        {"of two matches the later database's is the result", {{one}, {two}}, {"Two|2.0"}},
        {"a database without the name leaves the match", {{one}, {other}}, {"One|1.0"}},
        {"a default in the first wins over a later match, without version",
         {{sig("EDIT.COM", "Default", "100", "NS", "1.0")}, {two}},
         {"Default|"}},
        {"I in a later database undoes an earlier match", {{one}, {sig("EDIT.COM", "Stop", "555", "I")}}, {}},
    };
    for (const Case& c : cases) {
        Pc pc;
        // Databases are numbered from 1, so index 0 becomes QORSW1.DBF and index 1 becomes
        // QORSW2.DBF.
        for (std::size_t n = 0; n < c.databases.size(); ++n) pc.signatures(static_cast<int>(n + 1), c.databases[n]);
        pc.file("DOS/EDIT.COM", 555);
        RunResult r = pc.qor({"PROGRAMS", "/DEBUG=Z"});
        EXPECT_EQ(r.exitCode, 0) << c.what << r.err;
        EXPECT_EQ(entries(r), c.expected) << c.what << "\n" << r.err;
    }
}

// The fallback to NS after a refused value is covered by the method cases above; here the message
// itself is checked, with the refused value of eleven characters repeated at its end.
TEST(Identification, RefusedProgmethodIsReported) {
    Pc pc;
    pc.signatures(1, {sig("EDIT.COM", "Sized", "100", "")});
    pc.file("EDIT.COM", 1);
    RunResult r = pc.qor({"PROGRAMS", "/PROGMETHOD=ABCDEFGHIJK"});
    EXPECT_NE(r.out.find("Invalid syntax specified for the 'PROGMETHOD' option   ABCDEFGHIJK"), std::string::npos)
        << r.out;
}

TEST(Identification, TheItemTextOfTheSignatureForm) {
    Pc pc;
    pc.signatures(1, {sig("EDIT.COM", "Editor", "4", "S", "6.2")});
    // The file date differs from the record's DATE of 19920101, so the expected 19930214 shows
    // that the entry carries the date of the file.
    pc.file("DOS/EDIT.COM", 4, "1993-02-14");
    RunResult r = pc.qor({"PROGRAMS", "/DEBUG=Z"});
    // The order is path, description, size, date, time, PRODNO, COMPNO, PROGTYPE and VERSION. The
    // time 12:30 is the one Pc::file sets with touch, and 7, 9 and EDT come from sig(). The
    // newline in the search text makes sure that nothing follows the version.
    EXPECT_NE(r.err.find(" >> C:\\DOS\\EDIT.COM^Editor^4^19930214^12:30^7^9^EDT^6.2\n"), std::string::npos) << r.err;
}

// The table gets its own field list with just NAME, DESC and PROGMETHOD, so the D and S of the
// record's method have no field to compare with.
TEST(Identification, MissingFieldsOfAMethodAreReportedPerRecord) {
    Pc pc;
    pc.signatures(1, {{{"NAME", "EDIT.COM"}, {"DESC", "Bare"}, {"PROGMETHOD", "DST"}}},
                  {{"NAME", 'C', 12, 0}, {"DESC", 'C', 30, 0}, {"PROGMETHOD", 'C', 10, 0}});
    pc.file("EDIT.COM", 10);
    RunResult r = pc.qor({"PROGRAMS"});
    EXPECT_NE(r.out.find("PROGMETHOD field missing: DATE"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("PROGMETHOD field missing: SIZE"), std::string::npos) << r.out;
    EXPECT_TRUE(found(r).empty()) << r.out;  // S fails without SIZE
}

TEST(Identification, TracesOfTheMethodsFollowDebugLetters) {
    Pc pc;
    // The first record is there to be skipped by G, so that the trace must show the search going
    // on to record 2 under the same name.
    pc.signatures(1, {sig("EDIT.COM", "Editor", "100", "G"), sig("EDIT.COM", "Editor", "100", "NS", "1.0")});
    pc.file("EDIT.COM", 100);
    // For record 2, N saves the default and S then agrees: SIZE 100 with variance 0 gives MIN and
    // MAX of 100, and the file has 100 bytes. The saved default is still what is retrieved at the
    // end.
    RunResult r = pc.qor({"PROGRAMS", "/DEBUG=4P"});
    for (const char* line :
         {"Name:EDIT.COM        File:0 Method:G Record:1", "  Evaluating G - Skipping current",
          "Loaded EDIT.COM record 1", "Name:EDIT.COM        File:0 Method:NS Record:2",
          "  Evaluating N - Saving default", "  Evaluating S - FS=100 MIN=100 MAX=100 VAR=0 DIFF=0",
          "  Evaluating N - Retrieving first match, rec:2", "PROGIDENT2: EDIT.COM (Match!)  Method=NS"})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
    // With 3 and without P the line naming the record and its method remains, while the evaluation
    // steps and the PROGIDENT2 result are gone.
    RunResult level1 = pc.qor({"PROGRAMS", "/DEBUG=3"});
    EXPECT_NE(level1.err.find("Name:EDIT.COM        File:0 Method:NS Record:2"), std::string::npos) << level1.err;
    EXPECT_EQ(level1.err.find("Evaluating"), std::string::npos) << level1.err;
    EXPECT_EQ(level1.err.find("PROGIDENT2"), std::string::npos) << level1.err;
}

// The signature table and index of another writer: 1800 single names, 40 names of five.
struct ForeignDatabase : Pc {
    // The Pc part has already created C:\IN when this runs, so copy_file has a directory to write
    // to. Table and index are copied as a pair under the names of database 1, so that the search
    // finds them.
    ForeignDatabase() {
        std::filesystem::copy_file(fixture("ndx/SIG.DBF"), in("QORSW1.DBF"));
        std::filesystem::copy_file(fixture("ndx/SIG.NDX"), in("QORSW1.NDX"));
    }
};

TEST(Identification, IndexWrittenElsewhereFindsEveryVariantInItsOrder) {
    ForeignDatabase pc;
    // For N = 5 the size is 1000 + 35 = 1035, so this file agrees with its record. For PRG01800
    // the record would need 13600.
    pc.file("A/PRG00005.EXE", 1035);  // SIZE 1000 + 7N
    pc.file("A/PRG01800.EXE", 1);     // wrong size: NS keeps the default record
    pc.file("B/DUP03.COM", 2031);     // variant 1 has the size; variant 0 (NS) is the default
    // The size is not what decides here: the record is judged by D, and the default date of the
    // file agrees.
    pc.file("C/DUP07.COM", 9999);
    pc.file("D/NOTHERE.EXE", 5);
    RunResult r = pc.qor({"PROGRAMS", "/NODOTS"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // DUP03: variant 3 (G) comes first in the index and is skipped, variant 4 (no method:
    // NS) is the default. DUP07: variant 2 (D) comes first and its date agrees.
    std::vector<std::string> expected{
        dotted("Program number 5", "C:\\A\\PRG00005.EXE", ' '),
        dotted("Program number 1800", "C:\\A\\PRG01800.EXE", ' '),
        dotted("Duplicate 3 variant 4", "C:\\B\\DUP03.COM", ' '),
        dotted("Duplicate 7 variant 2", "C:\\C\\DUP07.COM", ' '),
    };
    // The files are reported in the order the directories list them, which the test does not rely
    // on, so both sides are sorted.
    std::vector<std::string> lines = found(r);
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected) << r.out;
    // The copied index must be used as it is. If the run built a new one, the test would no longer
    // say anything about an index from another writer.
    EXPECT_EQ(r.out.find("Creating Index"), std::string::npos);
}

TEST(Identification, ForeignIndexUnderASizeOnlyMethod) {
    ForeignDatabase pc;
    // 2032 lies within 2030 to 2036, the range of variant 3, without being its exact size.
    pc.file("DUP03.COM", 2032);
    RunResult r = pc.qor({"PROGRAMS", "/PROGMETHOD=SO", "/DEBUG=Z"});
    // Every record is judged by S: the first in the index that agrees is variant 3 (2033 +- 3,
    // its own G ignored), and it comes with its version.
    EXPECT_EQ(entries(r), (std::vector<std::string>{"Duplicate 3 variant 3|3.0"})) << r.err;
}

// EDIT.COM has 222 bytes, so the first row fails under S with its size of 111. The second row
// applies by name alone, although the name is written in lower case, and its version is appended
// to the description. The row with an empty description is reported as "(No Name)".
TEST(Identification, TableFormTakesTheFirstEntryThatApplies) {
    Pc pc;
    pc.programTable(
        1,
        {{{"progname", "EDIT.COM"},
          {"descrip", "Sized editor"},
          {"compmethod", "S"},
          {"size", "111"},
          {"version", "1.0"}},
         {{"progname", "edit.com"}, {"descrip", "Any editor"}, {"compmethod", "N"}, {"size", "0"}, {"version", "2.0"}},
         {{"progname", "EMPTY.COM"}, {"descrip", ""}, {"compmethod", " "}, {"size", "0"}}});
    pc.file("EDIT.COM", 222);
    pc.file("EMPTY.COM", 3);
    RunResult r = pc.qor({"PROGRAMS"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Loading data from C:\\IN\\QORPROG1.DBF. Please wait..."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Records read - 3"), std::string::npos) << r.out;
    std::vector<std::string> lines = found(r);
    std::sort(lines.begin(), lines.end());  // in the order the directory lists them
    EXPECT_EQ(lines, (std::vector<std::string>{dotted("(No Name)", "C:\\EMPTY.COM"),
                                               dotted("Any editor 2.0", "C:\\EDIT.COM")}));
    // The entries of the table form: path and description, with PROGINFO size, date and time.
    RunResult plain = pc.qor({"PROGRAMS", "/DEBUG=Z"});
    // The newline straight after the description shows that size, date and time are absent without
    // /PROGINFO.
    EXPECT_NE(plain.err.find(" >> C:\\EDIT.COM^Any editor 2.0\n"), std::string::npos) << plain.err;
    RunResult info = pc.qor({"PROGRAMS", "/DEBUG=Z", "/PROGINFO"});
    // 222 is the size of the file; the row that applied has a size of 0.
    EXPECT_NE(info.err.find(" >> C:\\EDIT.COM^Any editor 2.0^222^19920101^12:30\n"), std::string::npos) << info.err;
    for (const char* option : {"/NOREADMSG", "/NOMSG=R"}) {
        RunResult quiet = pc.qor({"PROGRAMS", option});
        EXPECT_EQ(quiet.out.find("Loading data from"), std::string::npos) << option;
        EXPECT_EQ(quiet.out.find("Records read - "), std::string::npos) << option;
        // Silencing the messages must not change the result: both programs are still listed.
        EXPECT_EQ(programLines(quiet.out).size(), 2u) << option;
    }
}

TEST(Identification, TableWithoutTheRequiredFieldsIsRefused) {
    Pc pc;
    // programTable() writes the complete layout, so the incomplete one is written directly. The
    // file still has the name of table 1 and is therefore opened before it is refused.
    writeTable(pc.in("QORPROG1.DBF"), {{"progname", 'C', 12, 0}, {"descrip", 'C', 20, 0}},
               {{{"progname", "EDIT.COM"}, {"descrip", "Editor"}}});
    pc.file("EDIT.COM", 1);
    RunResult r = pc.qor({"PROGRAMS"});
    EXPECT_NE(r.out.find("'C:\\IN\\QORPROG1.DBF' is not a valid input data file for: "), std::string::npos) << r.out;
    // The refused table was the sole source of names, which leaves the search with nothing to look
    // for.
    EXPECT_NE(r.out.find("No programs to search for"), std::string::npos) << r.out;
}

TEST(Identification, ProgslimitStopsTheScanAfterTheThirdProgram) {
    Pc pc;
    std::vector<Row> rows;
    for (int i = 1; i <= 5; ++i)
        rows.push_back(sig("P" + std::to_string(i) + ".EXE", "Program " + std::to_string(i), "1", "N"));
    pc.signatures(1, rows);
    // One program per directory, so the scan has to stop across directories and not just within
    // one.
    for (int i = 1; i <= 5; ++i) pc.file("D" + std::to_string(i) + "/P" + std::to_string(i) + ".EXE", 1);
    RunResult r = pc.qor({"PROGRAMS", "/PROGSLIMIT=2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Max Progslimit exceeded"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("File scan aborted"), std::string::npos) << r.out;
    // The program that exceeds the limit is still listed: with a limit of 2 the third one triggers
    // the stop, and the report has three lines.
    EXPECT_EQ(found(r).size(), 3u) << r.out;

    // The walks of further drives stop too, and no program is added past the limit there.
    Pc two("D = d\n");
    std::filesystem::create_directories(two.dir / "d");
    two.signatures(1, rows);
    for (int i = 1; i <= 5; ++i) {
        two.file("P" + std::to_string(i) + ".EXE", 1);
        // Pc::file writes to drive C: alone, so the files of D: are written through the host path.
        writeFile(two.dir / "d" / ("P" + std::to_string(i) + ".EXE"), "x");
    }
    r = two.qor({"PROGRAMS", "/PROGSLIMIT=2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(found(r).size(), 3u) << r.out;
    // First and last position are equal as long as the message does not appear a second time,
    // which it would if the walk of D: reported the limit again.
    EXPECT_EQ(r.out.find("Max Progslimit exceeded"), r.out.rfind("Max Progslimit exceeded")) << r.out;
    EXPECT_EQ(r.out.find("D:\\"), std::string::npos) << r.out;
}

}  // namespace

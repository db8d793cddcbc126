// The program search as PROGRAMS, FINDEXES and the PRO type of STATUS run it: the listings of
// unidentified files, the report layout, and the records of an output file.
#include "programs_test_support.h"

#include <algorithm>

namespace {

using namespace qortest;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A tree with a few programs and other files, and a database that knows EDIT.COM.
struct Tree : Pc {
    // The record has no PROGMETHOD, so NS applies and EDIT.COM is reported as the default, without
    // its version 6.0. The files have different sizes and cover .COM, .EXE, .BAT and no extension,
    // so a listing shows which of them were picked.
    Tree() {
        signatures(1, {{{"NAME", "EDIT.COM"}, {"DESC", "Editor"}, {"SIZE", "10"}, {"VERSION", "6.0"}}});
        file("DOS/EDIT.COM", 10);
        file("DOS/FORMAT.COM", 20);
        file("BIN/TOOL.EXE", 30);
        file("BIN/RUN.BAT", 40);
        file("README", 50);
    }
};

// Cuts off the five characters of the numbering and sorts, because numbers and order follow the
// directory listing.
std::vector<std::string> sortedLines(const RunResult& r) {
    std::vector<std::string> lines;
    for (const std::string& line : programLines(r.out)) lines.push_back(line.substr(5));
    std::sort(lines.begin(), lines.end());
    return lines;
}

// "!OTHER" and "Editor" both have six characters, hence 29 dots to fill the 35 columns before the
// path.
std::string other(const std::string& path) { return "!OTHER " + std::string(29, '.') + " " + path; }
std::string editor() { return "Editor " + std::string(29, '.') + " C:\\DOS\\EDIT.COM"; }

TEST(Search, UnidentifiedFilesListedByExtension) {
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> expected;
    };
    // Without a list /UNKNOWNSW reports .COM and .EXE files. A list replaces that default, so
    // BAT,COM adds RUN.BAT and drops TOOL.EXE. With * even README, which has no extension, is
    // listed, and so are the database and its index; the index is not written by Tree but appears
    // during the run.
    const Case cases[] = {
        {{}, {editor()}},
        {{"/UNKNOWNSW"}, {other("C:\\BIN\\TOOL.EXE"), other("C:\\DOS\\FORMAT.COM"), editor()}},
        {{"/UNKNOWNSW", "/FINDEXTSVAL=BAT,COM"}, {other("C:\\BIN\\RUN.BAT"), other("C:\\DOS\\FORMAT.COM"), editor()}},
        {{"/UNKNOWNSW", "/FINDEXTSVAL=*"},
         {other("C:\\BIN\\RUN.BAT"), other("C:\\BIN\\TOOL.EXE"), other("C:\\DOS\\FORMAT.COM"),
          other("C:\\IN\\QORSW1.DBF"), other("C:\\IN\\QORSW1.NDX"), other("C:\\README"), editor()}},
    };
    for (const Case& c : cases) {
        // A new drive for each case, so that files written by one run cannot turn up in the
        // listing of the next.
        Tree pc;
        std::vector<std::string> args{"PROGRAMS"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult r = pc.qor(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::vector<std::string> expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sortedLines(r), expected) << (c.options.empty() ? "" : c.options.back()) << "\n" << r.out;
    }
}

// No signature database is written at all. /FINDEXTS gives the search something to look for, so it
// runs instead of ending with the "No programs to search for" message. C.TXT is left out because
// its extension is not among the defaults.
TEST(Search, EmptyDatabaseWithFindextsListsEveryProgramAsOther) {
    Pc pc;
    pc.file("A.COM", 1);
    pc.file("B.EXE", 1);
    pc.file("C.TXT", 1);
    RunResult r = pc.qor({"PROGRAMS", "/FINDEXTS", "/UNKNOWNSW"});
    EXPECT_FALSE(contains(r.out, "No programs to search for")) << r.out;
    EXPECT_EQ(sortedLines(r), (std::vector<std::string>{other("C:\\A.COM"), other("C:\\B.EXE")}));
}

TEST(Search, FindexesIdentifiesNothing) {
    Tree pc;
    RunResult plain = pc.qor({"FINDEXES"});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_TRUE(contains(plain.out, "INVENTORY OF PROGRAMS FOUND ON SELECTED DRIVES/DIRECTORIES")) << plain.out;
    // The heading is printed, but the list stays empty: without /UNKNOWNSW files that are not
    // identified are not shown, and here that is all of them.
    EXPECT_TRUE(sortedLines(plain).empty()) << plain.out;
    RunResult unknown = pc.qor({"FINDEXES", "/UNKNOWNSW"});
    // EDIT.COM appears as !OTHER although the database in C:\IN has a record for it, which shows
    // that the signatures are not consulted.
    EXPECT_EQ(sortedLines(unknown), (std::vector<std::string>{other("C:\\BIN\\TOOL.EXE"), other("C:\\DOS\\EDIT.COM"),
                                                              other("C:\\DOS\\FORMAT.COM")}));
}

// The fill ends at column 35: ten characters leave 25 dots. A description of 50 characters leaves
// no room, so the path moves to an indented line of its own.
TEST(Search, ReportLinesFillWithDotsOrBlanksAndLongOnesBreak) {
    Pc pc;
    pc.signatures(
        1, {{{"NAME", "TEN.EXE"}, {"DESC", "Ten chars!"}}, {{"NAME", "LONG.EXE"}, {"DESC", std::string(50, 'L')}}});
    pc.file("TEN.EXE", 1);
    pc.file("SUB/LONG.EXE", 1);
    RunResult dots = pc.qor({"PROGRAMS"});
    EXPECT_TRUE(contains(dots.out, "Ten chars! " + std::string(25, '.') + " C:\\TEN.EXE\n")) << dots.out;
    EXPECT_TRUE(contains(dots.out, std::string(50, 'L') + "\n            C:\\SUB\\LONG.EXE\n")) << dots.out;
    // Which of the two programs comes first is left open; just the presence of both numbers is
    // checked.
    EXPECT_TRUE(contains(dots.out, "  1. ") && contains(dots.out, "  2. ")) << dots.out;
    RunResult blanks = pc.qor({"PROGRAMS", "/NODOTS"});
    EXPECT_TRUE(contains(blanks.out, "Ten chars! " + std::string(25, ' ') + " C:\\TEN.EXE\n")) << blanks.out;
}

// The file is read with an independent dBASE reader, so an error shared by the project's own
// writer and reader would not go unnoticed.
TEST(Search, ProgramRecordsReadBackInDbfread) {
    Tree pc;
    RunResult r = pc.qor({"PROGRAMS", "/FILETYPE=DBASE", "/PROGINFO", "/UNKNOWNSW"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "Processing output")) << r.out;
    // The rows are sorted in Python to be independent of the scan order. PROGNO is 0 in all three,
    // so PROGNAME decides, and "!" sorts before "E". Printing tuples doubles the backslashes and
    // the C++ literal doubles them again: the PATH value itself is \DOS\.
    RunResult check = python(
        "from dbfread import DBF\n"
        "rows = sorted((r['PROGNO'], r['PROGNAME'], r['FILENAME'], r['DRIVE'], r['PATH'], r['SIZE'],\n"
        "               str(r['DATE']), r['TIME']) for r in DBF('" +
        pc.host("QORPROG.DBF").string() +
        "'))\n"
        "for row in rows: print(row)\n");
    EXPECT_EQ(check.out,
              "(0, '!OTHER', 'FORMAT.COM', 'C:', '\\\\DOS\\\\', 20, '1992-01-01', '12:30')\n"
              "(0, '!OTHER', 'TOOL.EXE', 'C:', '\\\\BIN\\\\', 30, '1992-01-01', '12:30')\n"
              "(0, 'Editor', 'EDIT.COM', 'C:', '\\\\DOS\\\\', 10, '1992-01-01', '12:30')\n")
        << check.out;
}

TEST(Search, AnotherFieldSeparatorChangesTheEntriesOnly) {
    Tree pc;
    RunResult screen = pc.qor({"PROGRAMS", "/MASHCHAR=;", "/DEBUG=Z"});
    EXPECT_EQ(sortedLines(screen), (std::vector<std::string>{editor()})) << screen.out;
    // The two zeros are PRODNO and COMPNO, which the record does not set. The empty PROGTYPE and
    // the empty version leave the two separators at the end.
    EXPECT_TRUE(contains(screen.err, " >> C:\\DOS\\EDIT.COM;Editor;10;19920101;12:30;0;0;;\n")) << screen.err;
    // C also occurs in the path itself, in "C:" and ".COM". The fields of the record must still
    // come out whole, so this run would expose a plain split of the entry at the separator.
    RunResult r = pc.qor({"PROGRAMS", "/FILETYPE=DBASE", "/PROGINFO", "/MASHCHAR=C"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    RunResult check = python(
        "from dbfread import DBF\n"
        "for r in DBF('" +
        pc.host("QORPROG.DBF").string() +
        "'):\n"
        "    print(r['PROGNAME'], r['FILENAME'], r['DRIVE'], r['PATH'], r['SIZE'], r['DATE'], r['TIME'])\n");
    EXPECT_EQ(check.out, "Editor EDIT.COM C: \\DOS\\ 10 1992-01-01 12:30\n") << check.out;
}

TEST(Search, BatchFileHasOneCommandLinePerProgramFound) {
    Tree pc;
    // In /BATCHLINE the underscores become blanks and %S becomes the full path, so TOOL.EXE gives
    // "COPY C:\BIN\TOOL.EXE A:\". /NOBATHDR keeps header lines out, which lets the test compare
    // the whole file.
    RunResult r = pc.qor({"PROGRAMS", "/FILETYPE=BATCH", "/BATCHLINE=COPY_%S_A:\\", "/NOBATHDR", "/UNKNOWNSW"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(contains(r.err, "ERROR")) << r.err;
    std::string text = readFile(pc.host("QORBATCH.BAT"));
    std::vector<std::string> lines;
    // Splits at CR LF and steps over both characters. Text after the last CR LF would not be
    // collected.
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"COPY C:\\BIN\\TOOL.EXE A:\\", "COPY C:\\DOS\\EDIT.COM A:\\",
                                               "COPY C:\\DOS\\FORMAT.COM A:\\"}))
        << text;
}

TEST(Search, EveryTwentyFifthRecordPutsADot) {
    Pc pc;
    // 51 unknown programs and the known X.EXE make 52 records, enough for two dots but not for a
    // third, which would need 75.
    for (int i = 0; i < 51; ++i) pc.file("P" + std::to_string(i) + ".EXE", 1);
    pc.file("X.EXE", 1);
    pc.signatures(1, {{{"NAME", "X.EXE"}, {"DESC", "X"}}});
    // 52 records: dots after the 25th and the 50th, between "Processing output" and the count.
    auto dots = [](const RunResult& r) {
        const std::size_t from = r.err.find("Processing output\n"), to = r.err.find("QOR: Number of records");
        // A missing or misplaced marker gives "?", which differs from the empty string for no
        // dots. Without this the check for an empty result could pass on a run that printed
        // nothing.
        if (from == std::string::npos || to == std::string::npos || to < from) return std::string("?");
        // 18 is the length of "Processing output" with its newline.
        std::string between = r.err.substr(from + 18, to - from - 18);
        between.erase(std::remove(between.begin(), between.end(), '\n'), between.end());
        return between;
    };
    RunResult r = pc.qor({"PROGRAMS", "/FILETYPE=ASCII", "/UNKNOWNSW"});
    EXPECT_EQ(dots(r), "..") << r.err;
    // /RECSNOTIFY=1 turns the dots off. The first run has left its output file on the same PC,
    // hence /OVERWRITE here and in the next run.
    RunResult quiet = pc.qor({"PROGRAMS", "/FILETYPE=ASCII", "/UNKNOWNSW", "/RECSNOTIFY=1", "/OVERWRITE"});
    EXPECT_EQ(dots(quiet), "") << quiet.err;
    // QUIET keeps the screen free of the progress dots as well as of the message lines.
    RunResult silent = pc.qor({"PROGRAMS", "/FILETYPE=ASCII", "/UNKNOWNSW", "/QUIET", "/OVERWRITE"});
    // Under /QUIET the marker lines that dots() needs may not be there, so all of the text is
    // searched. Two dots in a row are looked for, since a single one can be part of other text.
    EXPECT_EQ(silent.err.find(".."), std::string::npos) << silent.err;
}

TEST(Search, StatusRunsTheSearchUnlessTold) {
    Tree pc;
    RunResult r = pc.qor({"STATUS", "PRO"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "PROGRAM INFORMATION")) << r.out;
    EXPECT_TRUE(contains(r.out, editor())) << r.out;
    // Both options suppress the search under STATUS. The PROGRAMS command must ignore them,
    // because the search is its whole purpose.
    for (const char* skip : {"/NOPROGRAMS", "/QUICKSTATUS"}) {
        RunResult none = pc.qor({"STATUS", "PRO", skip});
        EXPECT_FALSE(contains(none.out, "Starting file scan")) << skip << none.out;
        EXPECT_FALSE(contains(none.out, "Editor")) << skip;
        RunResult command = pc.qor({"PROGRAMS", skip});
        EXPECT_TRUE(contains(command.out, editor())) << skip << command.out;
    }
}

TEST(Search, StatusRecordsOfProgramsPackedAndUnpacked) {
    Tree pc;  // the global method NS: the default record, reported without its version
    RunResult packed = pc.qor({"STATUS", "PRO", "/FILETYPE=DBASE"});
    EXPECT_EQ(packed.exitCode, 0) << packed.err;
    const std::string file = pc.host("QORINV.DBF").string();
    RunResult values = python("from dbfread import DBF\nfor r in DBF('" + file + "'): print(r['ID'], r['VALUE'])\n");
    // Packed, the entry is stored as one string in VALUE, with ^ between its nine parts. The last
    // two, program type and version, are empty.
    EXPECT_EQ(values.out, "33 C:\\DOS\\EDIT.COM^Editor^10^19920101^12:30^0^0^^\n") << values.out;
    // The second run writes the same file and is given no /OVERWRITE, so the first result is
    // removed.
    std::filesystem::remove(file);
    RunResult unpacked = pc.qor({"STATUS", "PRO", "/FILETYPE=DBASE", "/UNPACKFIELDS"});
    EXPECT_EQ(unpacked.exitCode, 0) << unpacked.err;
    // Unpacked, VALUE holds the description and the other parts have fields of their own, with the
    // full path in PATH. repr makes the empty version visible as '' in the output.
    RunResult fields = python("from dbfread import DBF\nfor r in DBF('" + file +
                              "'): print(r['ID'], r['VALUE'], r['NAME'], r['SIZE'], r['DATE'], r['TIME'], r['PATH'], "
                              "repr(r['VERSION']))\n");
    EXPECT_EQ(fields.out, "33 Editor EDIT.COM 10 1992-01-01 12:30 C:\\DOS\\EDIT.COM ''\n") << fields.out;
}

}  // namespace

namespace {

using namespace qortest;

TEST(Search, TextfilescanNotesTheConfigurationFilesOnTheWalk) {
    Pc pc;
    // EDIT.COM is not on the drive. The database is there so that the search has a name to look
    // for and walks the directories.
    pc.signatures(1, {{{"NAME", "EDIT.COM"}, {"DESC", "Editor"}}});
    std::filesystem::create_directories(pc.host("APPS/WIN"));
    // The name is in lower case on the host, while the record is expected to show WIN.INI.
    writeFile(pc.host("APPS/WIN/win.ini"), "[windows]\r\nload=\r\n");
    RunResult r = pc.qor({"STATUS", "PRO", "INI", "/TEXTFILESCAN", "/FILETYPE=DBASE"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    RunResult values = python("from dbfread import DBF\nfor r in DBF('" + pc.host("QORINV.DBF").string() +
                              "'): print(r['ID'], r['VALUE'])\n");
    // The value consists of the directory, the file name and a line of the file, so the directory
    // shows where the walk came across it.
    EXPECT_NE(values.out.find("72 C:\\APPS\\WIN\\^WIN.INI^[windows]"), std::string::npos) << values.out;
    // /NOTEXTFILES takes precedence over /TEXTFILESCAN. QORINV.DBF exists from the first run, so
    // /OVERWRITE is needed for the records read below to be those of this run.
    RunResult without =
        pc.qor({"STATUS", "PRO", "INI", "/TEXTFILESCAN", "/NOTEXTFILES", "/FILETYPE=DBASE", "/OVERWRITE"});
    EXPECT_EQ(without.exitCode, 0) << without.err;
    RunResult none = python("from dbfread import DBF\nfor r in DBF('" + pc.host("QORINV.DBF").string() +
                            "'): print(r['ID'], r['VALUE'])\n");
    EXPECT_EQ(none.out.find("WIN.INI"), std::string::npos) << none.out;
}

}  // namespace

namespace {

using namespace qortest;

// The LAN Manager workstation of the network tests: SERVERS walks the administrative shares
// of SRV1 (C and D) and SRV2 (C); the databases stay in C:\IN on the local drive.
struct ServerPc : Pc {
    ServerPc() {
        writeProfile(fixtureText("network/lanman.ini"));
        for (const char* share : {"srv1/c/APPS", "srv1/d", "srv2/c/DOS"})
            std::filesystem::create_directories(dir / share);
        writeFile(dir / "srv1/c/APPS/WORD.EXE", "MZ");
        writeFile(dir / "srv2/c/DOS/EDIT.COM", "MZ");
        writeFile(dir / "srv1/d/TOOL.EXE", "MZ");
        // A program on the local drive that the database knows. It must not appear in the results,
        // since /SERVERS walks the shares instead of the local drives.
        file("LOCAL/EDIT.COM", 2);
        signatures(1, {{{"NAME", "WORD.EXE"}, {"DESC", "Word"}}, {{"NAME", "EDIT.COM"}, {"DESC", "Editor"}}});
    }
};

TEST(Search, ServersEntriesNameTheServerWhoseShareHeldTheProgram) {
    ServerPc pc;
    RunResult screen = pc.qor({"PROGRAMS", "/SERVERS", "/UNKNOWNSW"});
    EXPECT_EQ(screen.exitCode, 0) << screen.err;
    std::vector<std::string> lines;
    for (const std::string& line : programLines(screen.out)) lines.push_back(line.substr(5));
    std::sort(lines.begin(), lines.end());
    // The paths are in UNC form with the administrative share, such as \\SRV2\C$. TOOL.EXE has no
    // signature and is listed because of /UNKNOWNSW. "Word" has four characters and so gets 31
    // dots.
    EXPECT_EQ(lines, (std::vector<std::string>{other("\\\\SRV1\\D$\\TOOL.EXE"),
                                               "Editor " + std::string(29, '.') + " \\\\SRV2\\C$\\DOS\\EDIT.COM",
                                               "Word " + std::string(31, '.') + " \\\\SRV1\\C$\\APPS\\WORD.EXE"}))
        << screen.out;

    // The records: the share's drive and the path after it, the server in SERVER (a field of
    // the layout with DESC).
    RunResult records = pc.qor({"PROGRAMS", "/SERVERS", "/UNKNOWNSW", "/FILETYPE=DBASE", "/DESC"});
    EXPECT_EQ(records.exitCode, 0) << records.err;
    RunResult check = python(
        "from dbfread import DBF\n"
        "for r in sorted((r['PROGNAME'], r['FILENAME'], r['DRIVE'], r['PATH'], r['SERVER']) for r in DBF('" +
        pc.host("QORPROG.DBF").string() + "')): print('|'.join(r))\n");
    EXPECT_EQ(check.out,
              "!OTHER|TOOL.EXE|D:|\\|SRV1\n"
              "Editor|EDIT.COM|C:|\\DOS\\|SRV2\n"
              "Word|WORD.EXE|C:|\\APPS\\|SRV1\n")
        << check.out;

    // Under STATUS the entry's full path carries the server too.
    RunResult status = pc.qor({"STATUS", "PRO", "/SERVERS", "/FILETYPE=DBASE"});
    EXPECT_EQ(status.exitCode, 0) << status.err;
    // The part before the first ^ is the full path. There are two values, not three, because this
    // run has no /UNKNOWNSW and TOOL.EXE is therefore left out.
    RunResult values = python("from dbfread import DBF\nfor r in sorted(r['VALUE'] for r in DBF('" +
                              pc.host("QORINV.DBF").string() + "')): print(r.split('^')[0])\n");
    EXPECT_EQ(values.out, "\\\\SRV1\\C$\\APPS\\WORD.EXE\n\\\\SRV2\\C$\\DOS\\EDIT.COM\n") << values.out;
}

}  // namespace

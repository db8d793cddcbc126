// The screen listing of the file commands: columns and size forms, directory headings,
// summaries with TOTALS, the extension report, SORTE.
#include "inventory_test_run.h"

namespace {

using namespace qortest;

// Standard output from the first directory heading to the closing message.
std::string listing(const RunResult& r) {
    // A heading opens with two blanks and "[ ", which the column titles of the extension report
    // also contain, so output without directory headings is cut from the report instead. The
    // closing message is searched from the end, so an earlier copy of that text could not shorten
    // the result.
    std::size_t start = r.out.find("  [ ");
    std::size_t end = r.out.rfind("QOR: End of program run.");
    // When either marker is missing or they stand in the wrong order, the whole output comes back,
    // so a failing comparison shows what the program printed rather than an empty string.
    if (start == std::string::npos || end == std::string::npos || end < start) return r.out;
    return r.out.substr(start, end - start);
}

// Compared character for character: the blanks are part of the expected text, and the figures
// built by row() stand below these titles.
const std::string kHeader =
    "                             [ Changed ]      [ Backed Up]        [ Total ] \n"
    "                             Total # of        Total # of       Total  # of\n"
    "[ Extension or File type ]   Size  Files       Size  Files       Size  Files\n";

TEST(FileListing, ColumnsAndSizeForms) {
    Pc pc;
    // Sizes are scaled by 1000, not 1024, and keep up to four digits: 1500000 gives 1500K,
    // 2000000000 gives 2000M and 2000000000000 gives 2000G, while 5000 stays in plain bytes.
    pc.file("c/LIST/BIG.DAT", 1500000);
    pc.file("c/LIST/HUGE.ISO", 2000000000);
    pc.file("c/LIST/FIVE.TXT", 5000);
    pc.file("c/LIST/NINE.TXT", 999);
    pc.file("c/LIST/README", 12);
    pc.file("c/LIST/TERA.IMG", 2000000000000);
    pc.folder("c/LIST/SUB");
    // The expected row for SUB includes a date, and a new folder would carry the time of the test
    // run, so its stamp is set here. Nothing is put into SUB afterwards, which would change the
    // stamp again.
    pc.touch("c/LIST/SUB", "1993-03-01 13:45");
    // Entries run in pairs across the row, directories sorted among the files, and a last entry
    // without a partner is padded to the full width. Seven entries therefore make four rows, with
    // TERA.IMG alone in the last.
    EXPECT_EQ(listing(pc.qor({"FILES", "C:\\LIST", "/NODESCEND"})),
              "  [ C:\\LIST\\ ]  \n\n"
              "BIG     .DAT  1500K 03-01-93 13:45 A    FIVE    .TXT   5000 03-01-93 13:45 A   \n"
              "HUGE    .ISO  2000M 03-01-93 13:45 A    NINE    .TXT    999 03-01-93 13:45 A   \n"
              "README           12 03-01-93 13:45 A    SUB          <DIR>  03-01-93 13:45     \n"
              "TERA    .IMG  2000G 03-01-93 13:45 A                                           \n\n\n");
    // SIZEK turns 5000 into 5K but leaves 999 in bytes. NOALIGNEXT joins name and extension, where
    // the default pads the name to eight characters before the dot.
    EXPECT_EQ(listing(pc.qor({"FILES", "C:\\LIST\\*.TXT", "/NODESCEND", "/SIZEK", "/NOALIGNEXT"})),
              "  [ C:\\LIST\\ ]  \n\n"
              "FIVE.TXT         5K 03-01-93 13:45 A    NINE.TXT        999 03-01-93 13:45 A   \n"
              "SUB          <DIR>  03-01-93 13:45                                             \n\n\n")
        << "subdirectories are listed whatever the name pattern";
}

// Entries stand in name order ignoring case as the C library compares: letters fold to lower
// case, so "_" comes before them. DEBUG3 shows each name as it joins the list, on standard output.
TEST(FileListing, CaselessNameOrderAndDebug3) {
    Pc pc;
    for (const char* f : {"c/ORD/AAB.TXT", "c/ORD/A_B.TXT", "c/ORD/A1.TXT", "c/ORD/AB.A_B", "c/ORD/AB.AAB"})
        pc.file(f, 1);
    // Folded to lower case, "_" (0x5F) sorts before "a" (0x61), so A_B precedes AAB; folding to
    // upper case would reverse them, as "A" is 0x41. The carriage returns and blanks at the end
    // appear because this walk descends; the NODESCEND listings above end without them.
    EXPECT_EQ(listing(pc.qor({"FILES", "C:\\ORD", "/NOALIGNEXT"})),
              "  [ C:\\ORD\\ ]  \n\n"
              "A1.TXT            1 03-01-93 13:45 A    A_B.TXT           1 03-01-93 13:45 A   \n"
              "AAB.TXT           1 03-01-93 13:45 A    AB.A_B            1 03-01-93 13:45 A   \n"
              "AB.AAB            1 03-01-93 13:45 A                                           \n\n\n"
              "\r" +
                  std::string(48, ' ') + "\r" + std::string(68, ' ') + "\r");
    // The extension report must follow the same order. The slash ties the search to report rows,
    // since file lines have none after the extension.
    std::string totals = listing(pc.qor({"FILES", "C:\\ORD", "/TOTEXT"}));
    EXPECT_LT(totals.find("A_B/"), totals.find("AAB/")) << totals;
    // Searched in the raw output, because listing() would drop everything before the first
    // heading, which is where the traced names must be. The newline after each name tells a trace
    // line from a row of the listing.
    RunResult traced = pc.qor({"FILES", "C:\\ORD\\A*.TXT", "/DEBUG3"});
    std::size_t heading = traced.out.find("  [ C:\\ORD\\ ]");
    ASSERT_NE(heading, std::string::npos) << traced.out;
    for (const char* name : {"AAB.TXT\n", "A_B.TXT\n", "A1.TXT\n"}) EXPECT_LT(traced.out.find(name), heading) << name;
}

TEST(FileListing, AttributesColumnAndHiddenDirectories) {
    Pc pc;
    pc.file("c/ONE/RO.TXT", 3, "1999-12-31 23:59");
    // Taking away the owner's write permission is what makes the file show R; the modification
    // time set above stays as it is.
    std::filesystem::permissions(pc.dir / "c/ONE/RO.TXT", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    pc.file("c/ONE/.secret", 0, "2001-02-03 04:05");
    // Each attribute letter has its own place, so R stays in the third position when H is absent:
    // "A R" against "AH ". The leading dot gives .secret both the H and the alias SECRET~1.
    EXPECT_EQ(listing(pc.qor({"FILES", "C:\\ONE"})),
              "  [ C:\\ONE\\ ]  \n\n"
              "RO      .TXT      3 12-31-99 23:59 A R  SECRET~1          0 02-03-01 04:05 AH  \n\n\n"
              "\r" +
                  std::string(48, ' ') + "\r" + std::string(68, ' ') + "\r");
}

TEST(FileListing, SummariesAddUpOverTheDrives) {
    Pc pc;
    pc.file("c/A.EXE", 100);
    pc.file("c/DOS/C.TXT", 50);
    pc.file("d/E.TXT", 7);
    pc.folder("c/DOS");
    // C: holds 100 + 50 = 150 bytes in two files, with DOS as the one directory; the 7 bytes on D:
    // bring the running total to 157 in three files.
    std::string out = listing(pc.qor({"FILES", "/TOTALS", "/NOSHOWDIR"}));
    EXPECT_NE(out.find("\n  DIRECTORY SEARCH FOUND 1 DIRECTORIES, 1 FILES, 100 BYTES\n\n\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\r  DRIVE SEARCH FOUND 1 DIRECTORIES, 2 FILES, 150 BYTES\n\n\n"), std::string::npos) << out;
    // The second drive's summary counts the first drive's files too; the run ends with the
    // grand summary.
    EXPECT_NE(out.find("\r  DRIVE SEARCH FOUND 1 DIRECTORIES, 3 FILES, 157 BYTES\n\n\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\r  COMPLETE SEARCH FOUND 1 DIRECTORIES, 3 FILES, 157 BYTES\n\n\n"), std::string::npos) << out;
    // NODESCEND: only the start directory, no drive summary.
    std::string one = listing(pc.qor({"FILES", "C:\\*.*", "/TOTALS", "/NODESCEND"}));
    EXPECT_NE(one.find("DIRECTORY SEARCH FOUND 1 DIRECTORIES, 1 FILES, 100 BYTES"), std::string::npos) << one;
    EXPECT_EQ(one.find("DRIVE SEARCH"), std::string::npos) << one;
    EXPECT_EQ(one.find("C.TXT"), std::string::npos) << one;
}

// One row of the extension report: changed bytes and files, backed-up bytes and files, totals.
std::string row(const char* extension, const char* description, long changedBytes, long changed, long backedUpBytes,
                long backedUp) {
    // The separator depends on the first character of the description: a single blank still prints
    // "/", an empty string prints a blank. The last two figures are sums, so 0 changed and 100
    // backed-up bytes give a total of 100.
    char line[200];
    std::snprintf(line, sizeof line, "%-3s%c%-18s %11ld %5ld %11ld %5ld %11ld %5ld\n", extension,
                  *description ? '/' : ' ', description, changedBytes, changed, backedUpBytes, backedUp,
                  changedBytes + backedUpBytes, changed + backedUp);
    return line;
}

TEST(FileListing, ExtensionReport) {
    Pc pc;
    pc.file("c/A.EXE", 100);
    pc.file("c/B.COM", 100);
    pc.file("c/NOTE", 5);
    pc.file("c/T.TXT", 20);
    // B.COM has been backed up: its archive bit is clear.
    ASSERT_EQ(
        python("import os\nos.setxattr('" + (pc.dir / "c/B.COM").string() + "', 'user.DOSATTRIB', b'0x0')\n").exitCode,
        0);
    // The options are added to one common command, and the report is everything expected from the
    // column titles to the closing message.
    struct Case {
        std::vector<std::string> options;
        std::string report;
    };
    const Case cases[] = {
        // Without DESC every extension has the one-blank description.
        {{},
         kHeader + row("", " ", 5, 1, 0, 0) + row("COM", " ", 0, 0, 100, 1) + row("EXE", " ", 100, 1, 0, 0) +
             row("TXT", " ", 20, 1, 0, 0) + "\n"},
        // With DESC only EXE and COM ("PROGRAMS"), unless ALLEXT.
        {{"/DESC"}, kHeader + row("COM", "PROGRAMS", 0, 0, 100, 1) + row("EXE", "PROGRAMS", 100, 1, 0, 0) + "\n"},
        {{"/DESC", "/ALLEXT"},
         kHeader + row("", "", 5, 1, 0, 0) + row("COM", "PROGRAMS", 0, 0, 100, 1) +
             row("EXE", "PROGRAMS", 100, 1, 0, 0) + row("TXT", "", 20, 1, 0, 0) + "\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"FILES", "C:\\*.*", "/NODESCEND", "/TOTEXT"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::string out = listing(pc.qor(args));
        // The search includes the blanks before the title so that the cut falls at the start of
        // the line, as kHeader does. Comparing all the rest makes an extra row fail as well as a
        // missing one.
        std::size_t at = out.find("                             [ Changed ]");
        ASSERT_NE(at, std::string::npos) << out;
        EXPECT_EQ(out.substr(at), c.report) << (c.options.empty() ? "" : c.options.back());
    }
}

TEST(FileListing, SortByExtensionGroupsTheFiles) {
    Pc pc;
    // Created out of order on purpose of the check: plain name order would be A, M, Z, while
    // sorting by extension first gives M.COM, Z.COM, A.TXT.
    pc.file("c/Z.COM");
    pc.file("c/A.TXT");
    pc.file("c/M.COM");
    std::string out = listing(pc.qor({"FILES", "C:\\*.*", "/NODESCEND", "/TOTEXT", "/SORTE"}));
    std::size_t m = out.find("M       .COM"), z = out.find("Z       .COM"), a = out.find("A       .TXT");
    // Only this position needs its own check: once it is valid, m < z < a can hold only if the
    // other two names were found too.
    ASSERT_NE(a, std::string::npos) << out;
    EXPECT_LT(m, z);
    EXPECT_LT(z, a) << "COM files before TXT files";
    // SORTE without TOTEXT has no extension list to order by: no file lines.
    EXPECT_EQ(listing(pc.qor({"FILES", "C:\\*.*", "/NODESCEND", "/SORTE"})).find(".COM"), std::string::npos);
}

TEST(FileListing, AnaldiskShowsOnlyTheSummaries) {
    Pc pc;
    pc.file("c/A.EXE", 100);
    // The command names no files and still covers the drive: A.EXE is missing as a row but counted
    // in the report and in the drive summary.
    std::string out = listing(pc.qor({"ANALDISK", "/TOTALS", "/TOTEXT", "/DESC"}));
    EXPECT_EQ(out.find("A       .EXE"), std::string::npos) << out;
    EXPECT_NE(out.find("EXE/PROGRAMS"), std::string::npos) << out;
    EXPECT_NE(out.find("DRIVE SEARCH FOUND 0 DIRECTORIES, 1 FILES, 100 BYTES"), std::string::npos) << out;
}

TEST(FileListing, ShowSizes) {
    Pc pc;
    RunResult r = pc.qor({"SHOWSIZES"});
    // With no sizes to list, the two rules of 79 dashes follow each other directly and the total
    // is 0.
    EXPECT_NE(r.out.find("DATA STRUCTURE SIZES\n" + std::string(79, '-') + "\n" + std::string(79, '-') +
                         "\nTotal of all sizes  = 0\n"),
              std::string::npos)
        << r.out;
}

}  // namespace

namespace {

using namespace qortest;

TEST(FileListing, DebugTracesTheFindCalls) {
    Pc pc;
    pc.file("c/ONE/A.TXT");
    RunResult r = pc.qor({"FILES", "C:\\ONE", "/DEBUG=2"});
    // The directory given without a wildcard reaches the find calls as C:\ONE\*.*, and at level 2
    // the successful first call is traced as well.
    EXPECT_NE(r.out.find("File=C:\\ONE\\*.*       Call=DosFindFirst   :  Ret=0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("File=C:\\ONE\\*.*       Call=DosFindNext    :  Ret=18\n"), std::string::npos) << r.out;
    // DEBUG 1 traces only the calls that fail.
    RunResult failures = pc.qor({"FILES", "C:\\ONE", "/DEBUG=1"});
    EXPECT_EQ(failures.out.find("Ret=0"), std::string::npos) << failures.out;
    // The DosFindNext that ends the directory returns a nonzero code, so it counts as a failed
    // call and appears even at level 1 in a run that goes normally.
    EXPECT_NE(failures.out.find("Call=DosFindNext    :  Ret=18"), std::string::npos) << failures.out;
}

}  // namespace

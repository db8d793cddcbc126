// What the file commands write with an output file: files records through every writer, read
// back by independent readers, and batch lines.
#include "inventory_test_run.h"

namespace {

using namespace qortest;

struct Files : Pc {
    Files() {
        file("c/DOS/EDIT.COM", 999, "1999-12-31 23:59");
        file("c/README", 12);
        file("d/BIG/MOVIE.ISO", 6000000000);  // 6 GB: the size survives whole
        // The folders are set after their files because adding an entry to a directory changes its
        // modification time; the records below expect DOS and BIG at 1993-03-01 13:45.
        folder("c/DOS");
        folder("d/BIG");
    }
};

TEST(FilesOutput, DbaseRecordsReadBack) {
    Files pc;
    RunResult r = pc.qor({"FILES", "/DBASE", "/OUTDIR=A:\\", "/SHOWDIR"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("EDIT    .COM"), std::string::npos) << "no file lines with an output file";
    // The rows are sorted as text, so the order of the walk is not tested here. The bar sorts
    // after capital letters, which puts C:|\DOS|EDIT before C:|\|DOS.
    RunResult read = python(
        "import dbfread\n"
        "t = dbfread.DBF('" +
        (pc.dir / "a/QORFILES.DBF").string() +
        "')\n"
        "print(' '.join('%s:%s%d' % (f.name, f.type, f.length) for f in t.fields))\n"
        "for r in sorted('|'.join(str(r[n]) for n in t.field_names) for r in t): print(r)\n");
    ASSERT_EQ(read.exitCode, 0) << read.out;
    // A directory is recorded under its parent, with size 0 and D in the last attribute place;
    // README has no extension, so two bars meet there. The ten digits of 6000000000 fit the twelve
    // places of SIZE, while an unsigned 32-bit size would end at 4294967295.
    EXPECT_EQ(read.out,
              "DRIVE:C3 DIRNAME:C60 FILENAME:C8 EXT:C3 ATTRS:C6 SIZE:N12 DATE:D8 TIME:C6\n"
              "C:|\\DOS|EDIT|COM|A----|999|1999-12-31|23:59\n"
              "C:|\\|DOS||----D|0|1993-03-01|13:45\n"
              "C:|\\|README||A----|12|1993-03-01|13:45\n"
              "D:|\\BIG|MOVIE|ISO|A----|6000000000|1993-03-01|13:45\n"
              "D:|\\|BIG||----D|0|1993-03-01|13:45\n")
        << "SHOWDIR lists the directories too";
}

TEST(FilesOutput, SixGigabyteDirectoryCountsWhole) {
    Files pc;
    RunResult r = pc.qor({"FILES", "D:\\BIG", "/TOTALS"});
    EXPECT_NE(r.out.find("  DIRECTORY SEARCH FOUND 0 DIRECTORIES, 1 FILES, 6,000,000,000 BYTES"), std::string::npos)
        << r.out;
    // M counts millions: 6000000000 / 1000000 = 6000, where units of 1048576 would give 5722.
    EXPECT_NE(r.out.find("MOVIE   .ISO  6000M"), std::string::npos) << r.out;
}

TEST(FilesOutput, DelimitedAndWorksheetRecords) {
    Files pc;
    // The two leading fields come from /TIMESTAMP and the last two are the date and time of
    // EDIT.COM; its 1999 date keeps the two pairs apart.
    ASSERT_EQ(pc.qor({"WHERE", "EDIT.COM", "/ASCII", "/OUTDIR=A:\\", "/TIMESTAMP"}).exitCode, 0);
    EXPECT_EQ(readFile(pc.dir / "a/QORFILES.ASC"),
              "\"19930301\",\"13:45:00\",\"C:\",\"\\DOS\",\"EDIT\",\"COM\",\"A----\",999,\"19991231\",\"23:59\"\r\n");
    ASSERT_EQ(pc.qor({"FILES", "*.ISO", "/LOTUS", "/OUTDIR=A:\\"}).exitCode, 0);
    RunResult sheet = runShell("cd '" + (pc.dir / "a").string() +
                               "' && ssconvert QORFILES.WK1 out.csv >/dev/null 2>&1 && cat out.csv");
    ASSERT_EQ(sheet.exitCode, 0);
    EXPECT_NE(sheet.out.find("MOVIE"), std::string::npos) << sheet.out;
    EXPECT_NE(sheet.out.find("6000000000"), std::string::npos) << sheet.out;
}

TEST(FilesOutput, BatchLinePerFile) {
    Files pc;
    RunResult r = pc.qor({"FILES", "/FILETYPE=BATCH", "/BATCHLINE=COPY_%S_A:\\", "/NOBATHDR", "/OUTDIR=A:\\"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(pc.dir / "a/QORBATCH.BAT"),
              "COPY C:\\README A:\\\r\nCOPY C:\\DOS\\EDIT.COM A:\\\r\nCOPY D:\\BIG\\MOVIE.ISO A:\\\r\n");
    // BAKS writes no dataset of its own, but a batch file gets its lines.
    pc.file("d/OLD.BAK");
    // /OVERWRITE lets this run replace the batch file left by the run above. Without /NOBATHDR the
    // header comes first, so the text is searched for instead of being compared whole.
    ASSERT_EQ(pc.qor({"BAKS", "/FILETYPE=BATCH", "/BATCHLINE=DEL_%S", "/OUTDIR=A:\\", "/OVERWRITE"}).exitCode, 0);
    const std::string batch = readFile(pc.dir / "a/QORBATCH.BAT");
    EXPECT_NE(batch.find("REM ** WRITTEN BY QOR.EXE\r\n\r\nDEL D:\\OLD.BAK\r\n"), std::string::npos) << batch;
}

TEST(FilesOutput, MoveToTheFirstFileFound) {
    Files pc;
    pc.file("c/DOS/SUB/GO.BAT");
    pc.file("d/START.BAT");
    pc.file("c/UTIL/AUTO.BAT");
    const std::string cdFile = (pc.dir / "cd.txt").string();
    // Breadth first: C:\UTIL (a directory of the root) before C:\DOS\SUB.
    RunResult r = pc.qor({"FILES", "*.BAT", "/MOVEME"}, {{"QORCDFILE", cdFile}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("QOR: MSG 22 - Moving you to C:\\UTIL\n"), std::string::npos) << r.err;
    // The message names the DOS folder, while the file receives the host path behind it, with no
    // line end.
    EXPECT_EQ(readFile(cdFile), (pc.dir / "c/UTIL").string());
    // CHANGEDIR is the same move; without QORCDFILE nothing is written.
    std::filesystem::remove(cdFile);
    RunResult cd = pc.qor({"CD", "GO.BAT"});
    EXPECT_NE(cd.err.find("Moving you to C:\\DOS\\SUB\n"), std::string::npos) << cd.err;
    EXPECT_FALSE(std::filesystem::exists(cdFile));
    RunResult root = pc.qor({"CD", "START.BAT"}, {{"QORCDFILE", cdFile}});
    EXPECT_NE(root.err.find("Moving you to D:\\\n"), std::string::npos) << root.err;
    EXPECT_EQ(readFile(cdFile), (pc.dir / "d").string());
}

// A Ctrl-C in the middle of a large walk: the walk stops with "File scan aborted" and the run
// ends normally with the records found so far; with BREAK=Q the run ends at once and the
// file it created is taken away.
TEST(FilesOutput, UserBreakStopsTheWalk) {
    Pc pc;
    // 200 folders of 200 files make 40000 records, the bound that the count of an interrupted run
    // is held against below.
    for (int d = 0; d < 200; ++d) {
        std::filesystem::create_directories(pc.dir / ("c/D" + std::to_string(d)));
        for (int f = 0; f < 200; ++f) writeFile(pc.dir / ("c/D" + std::to_string(d) + "/F" + std::to_string(f)), "");
    }
    auto interrupted = [&](const std::string& extra) {
        const std::string out = (pc.dir / "a/QORFILES.ASC").string();
        return runShell("cd '" + pc.dir.path().string() + "' || exit 9; env -i PATH=\"$PATH\" QORMACHINE='" +
                        pc.profilePath().string() + "' '" + std::getenv("QOR_BIN") +
                        "' FILES /ASCII /OUTDIR=A:\\\\ /OVERWRITE " + extra +
                        " >stdout.txt 2>stderr.txt & pid=$!; "
                        "while [ ! -s '" +
                        out +
                        "' ] && kill -0 $pid 2>/dev/null; do sleep 0.01; done; "
                        "kill -INT $pid; wait $pid; echo $?; cat stderr.txt");
    };
    RunResult r = interrupted("");
    EXPECT_EQ(r.out.substr(0, 2), "0\n") << r.out;
    EXPECT_NE(r.out.find("QOR: MSG 89 - File scan aborted"), std::string::npos) << r.out;
    const std::string records = readFile(pc.dir / "a/QORFILES.ASC");
    const std::size_t count = static_cast<std::size_t>(std::count(records.begin(), records.end(), '\n'));
    EXPECT_LT(count, 40000u);
    EXPECT_NE(r.out.find("Number of records added to datafile - " + std::to_string(count)), std::string::npos)
        << "the file holds exactly what the count line says";

    // The wait loop looks for a file that is not empty, so records left from the first run would
    // set off the signal before the second run had created its own file.
    std::filesystem::remove(pc.dir / "a/QORFILES.ASC");
    RunResult quit = interrupted("/BREAK=Q");
    EXPECT_EQ(quit.out.substr(0, 2), "1\n") << quit.out;
    EXPECT_NE(quit.out.find("File has been deleted"), std::string::npos) << quit.out;
    EXPECT_FALSE(std::filesystem::exists(pc.dir / "a/QORFILES.ASC"));
}

}  // namespace

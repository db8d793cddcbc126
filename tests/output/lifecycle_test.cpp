/*
 * Takes output files through their whole life on a simulated PC: opening, writing records, closing
 * and, after an abnormal end, taking back what the run wrote. A case sets options and an output
 * type on an OutputRun, calls openbasedata, writes records with status() and calls closebasedata,
 * and the abnormal-end cases go on to discardOutput or runExitHandler. The checks read the
 * captured stderr, the output state and the bytes on the host disk, with Python's dbfread as an
 * independent reader of dBASE files. The last two cases cover the empty shell files and the viewer
 * and archive command lines.
 */
#include "app/exit_handler.h"
#include "output/dataset.h"
#include "output/field_table.h"
#include "output/output_lifecycle.h"
#include "output/makeshell.h"
#include "output/post_output.h"
#include "output_test_run.h"

#include "dbase/table.h"

#include <fstream>

using namespace qor;
using qortest::OutputRun;

namespace {

// Counts line feeds, so a last line that lacks its newline is not counted: "a\r\nb" gives 1.
std::size_t lines(const std::string& text) {
    std::size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// The script prints the record count and std::stoi stops at the newline after it. A file dbfread
// cannot read gives -1, which matches no expected count, so the caller's check fails instead of
// stoi throwing. The path sits inside a single-quoted Python literal and must hold no quote.
int dbfCount(const std::filesystem::path& path) {
    auto r = qortest::python("from dbfread import DBF\nprint(len(list(DBF('" + path.string() + "'))))\n");
    return r.exitCode == 0 ? std::stoi(r.out) : -1;
}

// An earlier run's status file of 100 records, C:\QORINV.DBF.
void writeHundredRecords(OutputRun& t) {
    t.output(output::OutputType::Dbase, output::DatasetKind::Status);
    // Captured to keep the open and close messages out of the test log. An ASSERT inside the
    // lambda returns from the lambda alone, so the calling test goes on after a failed open.
    qortest::stderrOf([&] {
        ASSERT_TRUE(output::openbasedata(*t.run));
        for (int i = 1; i <= 100; ++i) t.status(i, "earlier run");
        // The file has to be complete on disk here, because callers copy it, read its bytes or
        // reopen it for appending.
        output::closebasedata(*t.run);
    });
}

}  // namespace

TEST(Lifecycle, OpenAnnouncesTheFileAndCloseCountsTheRecords) {
    OutputRun t;
    t.output(output::OutputType::Delimited, output::DatasetKind::Status);
    std::string err = qortest::stderrOf([&] { ASSERT_TRUE(output::openbasedata(*t.run)); });
    EXPECT_NE(err.find("Created Datafile - C:\\QORINV.ASC"), std::string::npos) << err;
    EXPECT_TRUE(t.run->output.isOpen());
    EXPECT_EQ(t.run->output.state, output::OutputState::Open);
    EXPECT_EQ(t.run->output.path, "C:\\QORINV.ASC");
    t.status(1, "a");
    t.status(2, "b");
    err = qortest::stderrOf([&] { output::closebasedata(*t.run); });
    // The count is the number of writebaserec calls since the open, here the two status() lines
    // above.
    EXPECT_NE(err.find("Number of records added to datafile - 2"), std::string::npos) << err;
    EXPECT_FALSE(t.run->output.isOpen());
    EXPECT_EQ(t.run->output.state, output::OutputState::Finished);
}

// An empty file closes silently: a line saying 0 records would fail this case too, as the search
// leaves out the number.
TEST(Lifecycle, NoRecordsNoCountLine) {
    OutputRun t;
    t.output(output::OutputType::Delimited, output::DatasetKind::Status);
    qortest::stderrOf([&] { ASSERT_TRUE(output::openbasedata(*t.run)); });
    const std::string err = qortest::stderrOf([&] { output::closebasedata(*t.run); });
    EXPECT_EQ(err.find("Number of records"), std::string::npos) << err;
}

// The first of many appending runs makes the file and appends to it as every other run does.
TEST(Lifecycle, AppendWithoutAFileMakesItAndAppends) {
    OutputRun t;
    t.set("APPEND");
    t.output(output::OutputType::Delimited, output::DatasetKind::Status);
    const std::string err = qortest::stderrOf([&] { ASSERT_TRUE(output::openbasedata(*t.run)); });
    // With no file to append to, the message is the one for a new file, not "Appending Datafile".
    EXPECT_NE(err.find("Created Datafile - "), std::string::npos) << err;
    // Creating the file must not clear APPEND, since code that runs later in the same run still
    // looks at the option.
    EXPECT_TRUE(core::optionGiven(*t.run, opt::APPEND));
    output::closebasedata(*t.run);
}

TEST(Lifecycle, RecordLimitWritesExactlyTheLimitThenEndsTheRun) {
    OutputRun t;
    t.set("RECSLIMIT", "10");
    t.output(output::OutputType::Delimited, output::DatasetKind::Status);
    qortest::stderrOf([&] { ASSERT_TRUE(output::openbasedata(*t.run)); });
    // Stays -1 if no RunExit arrives, so a limit that is ignored fails the check for 1 below.
    int exitCode = -1;
    const std::string err = qortest::stderrOf([&] {
        // The exception is caught inside the captured lambda; if it left stderrOf, err would never
        // be set and the messages could not be checked.
        try {
            // Asks for five records more than the limit of 10; the RunExit thrown out of status()
            // cuts the loop short.
            for (int i = 1; i <= 15; ++i) t.status(i, "v");
        } catch (const RunExit& e) {
            exitCode = e.code;
        }
    });
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(err.find("Max number of records exceeded. Forcing end of job."), std::string::npos) << err;
    // No closebasedata is called in this test, so the count line and the Finished state show that
    // the limit itself closes the file before the run ends.
    EXPECT_NE(err.find("Number of records added to datafile - 10"), std::string::npos) << err;
    EXPECT_EQ(t.run->output.state, output::OutputState::Finished);
    EXPECT_EQ(lines(qortest::readFile(t.host("c", "QORINV.ASC"))), 10u);
}

// With an interval of 100, 250 records give a line at 100 and one at 200. The remaining 50 fill no
// interval, so 250 must not show up.
TEST(Lifecycle, NotifyIntervalShowsProgress) {
    OutputRun t;
    t.set("RECSNOTIFY", "100");
    t.output(output::OutputType::Delimited, output::DatasetKind::Status);
    qortest::stderrOf([&] { ASSERT_TRUE(output::openbasedata(*t.run)); });
    const std::string err = qortest::stderrOf([&] {
        for (int i = 1; i <= 250; ++i) t.status(i, "v");
    });
    EXPECT_NE(err.find("Number of records processed: 100"), std::string::npos) << err;
    EXPECT_NE(err.find("Number of records processed: 200"), std::string::npos) << err;
    EXPECT_EQ(err.find("processed: 250"), std::string::npos) << err;
    output::closebasedata(*t.run);
}

// Runs the same abnormal end twice, without and with SAVEFILE. The file is new in both, so there
// are no earlier contents to go back to and the choice is between deleting and keeping it.
TEST(Lifecycle, AnAbnormalEndDeletesTheFileThisRunCreatedUnlessSavefile) {
    for (bool savefile : {false, true}) {
        OutputRun t;
        if (savefile) t.set("SAVEFILE");
        t.output(output::OutputType::Dbase, output::DatasetKind::Status);
        qortest::stderrOf([&] { ASSERT_TRUE(output::openbasedata(*t.run)); });
        t.status(1, "half");
        qortest::stderrOf([&] { output::closebasedata(*t.run); });
        // The result tells whether the file was deleted: true without SAVEFILE, false with it. The
        // next line checks the same on the disk.
        EXPECT_EQ(output::discardOutput(*t.run), !savefile);
        EXPECT_EQ(std::filesystem::exists(t.host("c", "QORINV.DBF")), savefile);
    }
}

TEST(Lifecycle, AnAbnormalEndWhileAppendingKeepsExactlyWhatTheFileHeld) {
    OutputRun t;
    writeHundredRecords(t);
    const auto file = t.host("c", "QORINV.DBF");
    // Taken before the second run touches anything; the file must come back to exactly these
    // bytes.
    const std::string before = qortest::readFile(file);

    OutputRun again;
    // Each OutputRun has a temporary directory of its own, so the earlier file must be copied to
    // the second run's drive C: before the open looks for it.
    std::filesystem::copy_file(file, again.host("c", "QORINV.DBF"));
    again.set("APPEND");
    again.output(output::OutputType::Dbase, output::DatasetKind::Status);
    again.run->statusRun = true;
    std::string err = qortest::stderrOf([&] { ASSERT_TRUE(output::openbasedata(*again.run)); });
    EXPECT_NE(err.find("Appending Datafile - C:\\QORINV.DBF"), std::string::npos) << err;
    for (int i = 1; i <= 7; ++i) again.status(i, "this run");
    qortest::stderrOf([&] { output::closebasedata(*again.run); });
    // 100 + 7 records: proves that this run's records had reached the file, so that the restore
    // below has something to undo.
    EXPECT_EQ(dbfCount(again.host("c", "QORINV.DBF")), 107);
    // False because the file is restored, not deleted.
    err = qortest::stderrOf([&] { EXPECT_FALSE(output::discardOutput(*again.run)); });
    EXPECT_NE(err.find("File has been restored: C:\\QORINV.DBF"), std::string::npos) << err;
    // Comparing bytes covers the dBASE header as well, where the record count has to go back from
    // 107 to 100.
    EXPECT_EQ(qortest::readFile(again.host("c", "QORINV.DBF")), before);
    EXPECT_EQ(dbfCount(again.host("c", "QORINV.DBF")), 100);
}

TEST(Lifecycle, AnAbnormalEndWhileAppendingToTextOrWorksheetKeepsTheFileAsItWas) {
    // Neither format is a dBASE table, so the way back to the old contents is checked for each of
    // them separately.
    for (output::OutputType type : {output::OutputType::Delimited, output::OutputType::Worksheet}) {
        OutputRun first;
        first.output(type, output::DatasetKind::Status);
        qortest::stderrOf([&] {
            ASSERT_TRUE(output::openbasedata(*first.run));
            first.status(1, "earlier run");
            output::closebasedata(*first.run);
        });
        const std::string name = type == output::OutputType::Delimited ? "QORINV.ASC" : "QORINV.WK1";
        const std::string before = qortest::readFile(first.host("c", name));
        // Set after the first close, so the same run object first creates the file and then
        // reopens it to append.
        first.set("APPEND");
        qortest::stderrOf([&] {
            ASSERT_TRUE(output::openbasedata(*first.run));
            first.status(2, "this run");
            output::closebasedata(*first.run);
            output::discardOutput(*first.run);
        });
        EXPECT_EQ(qortest::readFile(first.host("c", name)), before) << name;
    }
}

namespace {

// Another workstation appends `count` status records to the shared file.
void otherWorkstationAppends(const std::filesystem::path& file, int count) {
    dbase::Table table;
    ASSERT_TRUE(table.open(file.string(), dbase::OpenMode::Update).ok());
    for (int i = 0; i < count; ++i) {
        table.blankRecord();
        table.replaceText(table.fieldByName("VALUE"), "other workstation");
        ASSERT_TRUE(table.append().ok());
    }
    ASSERT_TRUE(table.close().ok());
}

}  // namespace

// Mixes this run's records with those of another workstation in one file. Taking back the run must
// remove its own records wherever they lie and leave the 100 earlier and 2 foreign ones.
TEST(Lifecycle, AnAbnormalEndWhileAppendingKeepsWhatOtherWorkstationsAppended) {
    struct Case {
        int oursBefore, theirs, oursAfter;
        bool theirsAfterClose;  // they append between this run's close and its take-back
    };
    // In order: ours on both sides of theirs (3, 2, 2); theirs first and ours at the end (2, 3);
    // ours first and theirs at the end (3, 2); and ours first with theirs added after the close
    // (4, 2).
    const Case cases[] = {{3, 2, 2, false}, {0, 2, 3, false}, {3, 2, 0, false}, {4, 2, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.oursBefore) + "/" + std::to_string(c.theirs) + "/" + std::to_string(c.oursAfter));
        OutputRun first;
        writeHundredRecords(first);
        const auto file = first.host("c", "QORINV.DBF");
        first.set("APPEND");
        qortest::stderrOf([&] {
            ASSERT_TRUE(output::openbasedata(*first.run));
            for (int i = 0; i < c.oursBefore; ++i) first.status(500 + i, "this run");
            if (!c.theirsAfterClose) otherWorkstationAppends(file, c.theirs);
            for (int i = 0; i < c.oursAfter; ++i) first.status(600 + i, "this run");
            output::closebasedata(*first.run);
            if (c.theirsAfterClose) otherWorkstationAppends(file, c.theirs);
            output::discardOutput(*first.run);
        });
        // Groups the records by VALUE. A "this run" record that is still visible would add a third
        // pair to the list, and a lost foreign one would lower its count.
        const auto r = qortest::python(
            "from dbfread import DBF\nfrom collections import Counter\n"
            "print(sorted(Counter(r['VALUE'] for r in DBF('" +
            file.string() + "')).items()))\n");
        EXPECT_EQ(r.out, "[('earlier run', 100), ('other workstation', 2)]\n");
        const bool cut = c.oursBefore == 0;  // this run's records end the file
        if (cut) {
            // Header of 32 bytes, two field descriptors of 32, one terminator, 102 records of 157
            // bytes and one end-of-file byte: 97 + 16,014 + 1 = 16,112. The length is checked just
            // for the case where ours come last, since there the file can simply be cut after the
            // foreign records.
            EXPECT_EQ(std::filesystem::file_size(file), 32 + 2 * 32 + 1 + 102u * 157 + 1);
        }
    }
}

TEST(Lifecycle, AnAbnormalEndWhileAppendingTextKeepsTheLinesOthersAdded) {
    OutputRun t;
    t.output(output::OutputType::Delimited, output::DatasetKind::Status);
    const auto file = t.host("c", "QORINV.ASC");
    qortest::stderrOf([&] {
        ASSERT_TRUE(output::openbasedata(*t.run));
        t.status(1, "earlier run");
        output::closebasedata(*t.run);
        t.set("APPEND");
        ASSERT_TRUE(output::openbasedata(*t.run));
        t.status(2, "this run");
        t.status(3, "this run");
        output::closebasedata(*t.run);
        std::ofstream(file, std::ios::app) << "9,\"other workstation\"\r\n";
        output::discardOutput(*t.run);
    });
    EXPECT_EQ(qortest::readFile(file), "1,\"earlier run\"\r\n9,\"other workstation\"\r\n");
}

// Here the exit handler does the taking back, while the file is still open, instead of an explicit
// close and discard.
TEST(Lifecycle, TheExitHandlerOfAnErrorExitKeepsTheHundredRecordsOfAnAppendedFile) {
    OutputRun first;
    writeHundredRecords(first);
    OutputRun t;
    std::filesystem::copy_file(first.host("c", "QORINV.DBF"), t.host("c", "QORINV.DBF"));
    t.set("APPEND");
    t.output(output::OutputType::Dbase, output::DatasetKind::Status);
    const std::string err = qortest::stderrOf([&] {
        ASSERT_TRUE(output::openbasedata(*t.run));
        for (int i = 1; i <= 30; ++i) t.status(i, "this run");
        app::runExitHandler(*t.run);  // the run ends here with the file open
    });
    EXPECT_EQ(err.find("File has been deleted"), std::string::npos) << err;
    EXPECT_EQ(dbfCount(t.host("c", "QORINV.DBF")), 100);

    // The counterpart: this run created its file, so the same handler deletes it and says so.
    OutputRun fresh;
    fresh.output(output::OutputType::Dbase, output::DatasetKind::Status);
    const std::string gone = qortest::stderrOf([&] {
        ASSERT_TRUE(output::openbasedata(*fresh.run));
        fresh.status(1, "half");
        app::runExitHandler(*fresh.run);
    });
    EXPECT_NE(gone.find("File has been deleted: C:\\QORINV.DBF"), std::string::npos) << gone;
    EXPECT_FALSE(std::filesystem::exists(fresh.host("c", "QORINV.DBF")));
}

TEST(Lifecycle, ASecondShellFinishesTheFirst) {
    OutputRun t;
    qortest::stderrOf([&] {
        ASSERT_TRUE(output::makeShell(*t.run, output::DatasetKind::ProgramShell));
        // Called with the first shell still open. Both files must end up complete, so the second
        // call has to finish the first file before it starts its own.
        ASSERT_TRUE(output::makeShell(*t.run, output::DatasetKind::AdapterShell));
        output::closebasedata(*t.run);
    });
    // Prints one line for each file: its name, the record count and each field as name, type and
    // length run together, so a C field PROGNAME of length 15 reads PROGNAMEC15. host("c", "")
    // ends in a separator, so the file name can be added directly.
    const auto r = qortest::python(
        "from dbfread import DBF\n"
        "for n in ('QORPROGI.DBF', 'QORMCA.DBF'):\n"
        "    t = DBF('" +
        t.host("c", "").string() +
        "' + n)\n"
        "    print(n, len(list(t)), ' '.join(f.name + f.type + str(f.length) for f in t.fields))\n");
    EXPECT_EQ(r.out,
              "QORPROGI.DBF 0 PROGNAMEC15 VERSIONC8 SIZEN15 CRC32N15 COMPMETHODC1 DIRMETHODC1 PROGTYPEC1 "
              "DIRBEINC30 DIRNOBEINC30 DESCRIPC60 RUNCODEC1 PROGIDN10\n"
              "QORMCA.DBF 0 IDC4 DESCRIPC100 FLAGC1 MISCC10\n");
}

TEST(PostOutput, PathsReachTheInterpreterAsOneWordWhateverTheyHold) {
    OutputRun t;
    t.set("VIEWER", "printf %s");
    // Holds a space, a single quote, two forms of command substitution, a semicolon and double
    // quotes. printf %s joins several arguments with nothing between them, so a path split at the
    // space would come back without it.
    const std::string hostile = "/tmp/A B'$(echo X)`id`;\"C\"";
    const auto r = qortest::runShell(output::viewerCommand(*t.run, hostile));
    EXPECT_EQ(r.out, hostile);
    OutputRun bare;
    EXPECT_EQ(output::viewerCommand(*bare.run, "/x/Q.DBF"), "list '/x/Q.DBF'");
    // Without ZIP the built-in command is returned as it is, with no path added.
    EXPECT_EQ(output::archiveCommand(*bare.run, "/x/Q.DBF"), output::BuiltInArchiveCommand);
    bare.set("ZIP", "ARC -A SITE");
    // The words of the option stay separate, program and switches; just the path is quoted.
    EXPECT_EQ(output::archiveCommand(*bare.run, "/x/Q.DBF"), "ARC -A SITE '/x/Q.DBF'");
}

/*
 * Writes spreadsheet files through the output functions and checks them in two ways: byte by byte,
 * by splitting the file into its records, and through ssconvert, a reader that shares no code with
 * the writer. Most tests fill a sheet with a helper, then compare cells, exported rows or whole
 * file contents, while messages are captured from standard output and standard error. Tests that
 * extend a sheet depend on order: a first sheet must be complete before APPEND is set and the next
 * run opens it. Other workstations are played by a second run object, on the same machine or on a
 * copy of the sheet.
 */
#include "output/dataset.h"
#include "output/field_table.h"
#include "output/output_lifecycle.h"
#include "output/worksheet.h"
#include "output_test_run.h"

#include <cstring>

using namespace qor;
using qortest::OutputRun;

namespace {

// One decoded record of the file. The -1 defaults stay in place for records that are neither
// number nor label, so a test cannot mistake such a record for a cell at row 0, column 0.
struct Cell {
    int type = 0;
    int column = -1, row = -1;
    std::string label;  // label cells
    double number = 0;  // number cells
    int version = 0;    // beginning of file
    int format = -1;
};

// Reads a low byte first 16-bit value: bytes 06 04 give 6 + 4 * 256 = 1030. The casts matter where
// char is signed, since a byte of 0x80 or more would otherwise be sign-extended and spoil the
// upper bits.
int get16(const std::string& s, std::size_t at) {
    return static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8);
}

// Walks the file from header to header. Each record is a 16-bit type, a 16-bit body length and the
// body, so the next one starts 4 + length bytes on. Unknown types are kept with only their type
// set, which lets the tests count and index every record.
std::vector<Cell> records(const std::string& bytes) {
    std::vector<Cell> out;
    std::size_t at = 0;
    while (at + 4 <= bytes.size()) {
        Cell c;
        c.type = get16(bytes, at);
        const auto length = static_cast<std::size_t>(get16(bytes, at + 2));
        const std::string body = bytes.substr(at + 4, length);
        if (c.type == 0) c.version = get16(body, 0);
        // Number (14) and label (15) records share their first five body bytes: one of format, two
        // of column, two of row. The value follows at offset 5, as an eight-byte double or as
        // NUL-terminated text.
        if (c.type == 14 || c.type == 15) {
            c.format = static_cast<unsigned char>(body[0]);
            c.column = get16(body, 1);
            c.row = get16(body, 3);
        }
        if (c.type == 15) c.label = std::string(body.c_str() + 5);
        if (c.type == 14) std::memcpy(&c.number, body.data() + 5, 8);
        out.push_back(c);
        at += 4 + length;
    }
    // A last record whose length runs past the end of the file, or one to three stray bytes after
    // it, leaves the two sizes unequal.
    EXPECT_EQ(at, bytes.size());
    return out;
}

// Three fields (text, number, text) and the given records.
void writeSheet(OutputRun& t, const std::vector<std::tuple<std::string, std::int64_t, std::string>>& rows) {
    // Chosen anew on every call, so the same run object can write a sheet and then, once APPEND is
    // set, extend it by a second call.
    t.output(output::OutputType::Worksheet, output::DatasetKind::Status);
    qortest::stderrOf([&] {
        output::addbasefield(*t.run, "NAME", 'C', 254, 0);
        output::addbasefield(*t.run, "COUNT", 'N', 10, 0);
        output::addbasefield(*t.run, "NOTE", 'C', 20, 0);
        ASSERT_TRUE(output::openOutputFile(*t.run));
        for (const auto& [name, count, note] : rows) {
            output::addbasedata(*t.run, 0, name);
            output::addbasedata(*t.run, 1, count);
            // An empty note adds no data for its field, so that record yields two cells instead of
            // three; the cell counts in the tests rely on this.
            if (!note.empty()) output::addbasedata(*t.run, 2, note);
            output::writebaserec(*t.run);
        }
        output::closebasedata(*t.run);
    });
}

// The result goes to out.csv beside the sheet. The exit code is checked because the converter's
// own messages are thrown away.
std::string csvOf(const std::filesystem::path& sheet) {
    const auto csv = sheet.parent_path() / "out.csv";
    const auto r = qortest::runShell("ssconvert '" + sheet.string() + "' '" + csv.string() + "' 2>/dev/null");
    EXPECT_EQ(r.exitCode, 0);
    return qortest::readFile(csv);
}

// The worksheet errors shown in a text: each an empty line, then "*** WKS error " and the rest.
std::vector<std::string> wksErrors(const std::string& out) {
    std::vector<std::string> shown;
    const std::string mark = "\n*** WKS error ";
    // The search resumes one character after the last hit, so errors that follow each other
    // directly are all found; each entry runs up to its line end, without the newline.
    for (auto at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1)) {
        const auto start = at + mark.size();
        shown.push_back(out.substr(start, out.find('\n', start) - start));
    }
    return shown;
}

}  // namespace

TEST(WorksheetWriter, NamesThenRulingThenOneRowPerRecord) {
    OutputRun t;
    writeSheet(t, {{"^TOTAL", -5, "\\DOS"}, {"plain", 7, ""}});
    const auto cells = records(qortest::readFile(t.host("c", "QORINV.WK1")));
    // One opening record, three names, three ruling cells, three cells for the first record, two
    // for the second with its empty note, and the closing record: 13 in all. Names therefore sit
    // at indexes 1 to 3, the ruling at 4 to 6 and data from 7.
    ASSERT_EQ(cells.size(), 1u + 3 + 3 + 3 + 2 + 1);
    EXPECT_EQ(cells[0].type, 0);
    EXPECT_EQ(cells[0].version, 1030);
    const char* names[] = {"'NAME", "'COUNT", "'NOTE"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cells[1 + i].label, names[i]);
        EXPECT_EQ(cells[1 + i].row, 0);
        EXPECT_EQ(cells[1 + i].column, static_cast<int>(i));
        EXPECT_EQ(cells[1 + i].format, 127);
        EXPECT_EQ(cells[4 + i].label, "\\-");
        EXPECT_EQ(cells[4 + i].row, 1);
    }
    // A leading caret is already a label prefix (centred) and stays as it is. A leading backslash
    // would mean "repeat to fill the cell", as the ruling uses it, so that text gets an apostrophe
    // in front.
    EXPECT_EQ(cells[7].label, "^TOTAL");
    EXPECT_EQ(cells[7].row, 2);
    EXPECT_EQ(cells[8].type, 14);
    EXPECT_EQ(cells[8].number, -5.0);
    EXPECT_EQ(cells[9].label, "'\\DOS");
    EXPECT_EQ(cells[10].label, "'plain");
    EXPECT_EQ(cells[10].row, 3);
    EXPECT_EQ(cells[11].number, 7.0);
    EXPECT_EQ(cells[12].type, 1);
}

TEST(WorksheetWriter, AnIndependentReaderSeesNamesOnRowOneAndRecordsFromRowThree) {
    OutputRun t;
    writeSheet(t, {{"^TOTAL", -5, "\\DOS"}, {"plain", 7, ""}});
    const std::string csv = csvOf(t.host("c", "QORINV.WK1"));
    std::vector<std::string> rows;
    std::size_t start = 0;
    for (std::size_t end; (end = csv.find('\n', start)) != std::string::npos; start = end + 1)
        rows.push_back(csv.substr(start, end - start));
    ASSERT_EQ(rows.size(), 4u) << csv;
    EXPECT_EQ(rows[0], "NAME,COUNT,NOTE");
    // rows[1] is the ruling and is passed over. The reader shows labels without their prefix, so
    // the caret is gone while the backslash of the text itself remains.
    EXPECT_EQ(rows[2], "TOTAL,-5,\\DOS");
    EXPECT_EQ(rows[3], "plain,7,");
}

TEST(WorksheetWriter, LabelsAreCutTo240CharactersWithTheirPrefix) {
    OutputRun t;
    writeSheet(t, {{std::string(250, 'x'), 1, ""}});
    const auto cells = records(qortest::readFile(t.host("c", "QORINV.WK1")));
    // 250 characters go in; the apostrophe takes one of the 240 places, which leaves 239 of the
    // text.
    EXPECT_EQ(cells[7].label, "'" + std::string(239, 'x'));
}

// Extending goes on below the old last row: cells written again at the same positions would
// hide the earlier runs' records in every worksheet program.
TEST(WorksheetWriter, ExtendingAddsRecordsBelowTheOldOnes) {
    OutputRun t;
    writeSheet(t, {{"first", 1, ""}});
    const std::string before = qortest::readFile(t.host("c", "QORINV.WK1"));
    t.set("APPEND");
    writeSheet(t, {{"second", 2, ""}});
    const std::string after = qortest::readFile(t.host("c", "QORINV.WK1"));
    // The last four bytes are the closing record, a bare header with no body. It has to give way
    // to the new rows, so only the bytes before it must be unchanged.
    ASSERT_EQ(after.substr(0, before.size() - 4), before.substr(0, before.size() - 4));
    const auto cells = records(after);
    ASSERT_EQ(cells.size(), 1u + 8 + 2 + 1);
    EXPECT_EQ(cells[7].label, "'first");
    EXPECT_EQ(cells[7].row, 2);
    EXPECT_EQ(cells[9].label, "'second");
    EXPECT_EQ(cells[9].row, 3);
    EXPECT_EQ(cells[10].row, 3);
    EXPECT_EQ(cells.back().type, 1);
}

// Whether another process could lock the file now.
std::string lockSeenFromOutside(const std::filesystem::path& file) {
    // The attempt is made from a separate process because fcntl locks never conflict within the
    // process that owns them. The file is opened for writing, as an exclusive lock requires, and
    // LOCK_NB makes a held lock fail at once instead of waiting.
    return qortest::python("import fcntl\nf = open('" + file.string() +
                           "', 'r+b')\n"
                           "try:\n    fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB)\n    print('free')\n"
                           "except OSError:\n    print('held')\n")
        .out;
}

// Another workstation may extend the sheet while this run scans: the lock is held only for
// the copy at the close, and this run's rows then go below the other's.
// (Every run writes the status layout: a sheet of another layout is not extended.)
TEST(WorksheetWriter, ExtendingLocksOnlyForTheCopyAndGoesBelowWhatOthersAddedMeanwhile) {
    // Writes a whole sheet, from open to close, so its rows are in the file before the next step
    // copies or extends it.
    auto statusSheet = [](OutputRun& run, const std::vector<std::pair<int, std::string>>& rows) {
        run.output(output::OutputType::Worksheet, output::DatasetKind::Status);
        qortest::stderrOf([&] {
            ASSERT_TRUE(output::openbasedata(*run.run));
            for (const auto& [id, value] : rows) run.status(id, value);
            output::closebasedata(*run.run);
        });
    };
    OutputRun t;
    statusSheet(t, {{0, "first"}});
    const auto sheet = t.host("c", "QORINV.WK1");
    t.set("APPEND");
    t.output(output::OutputType::Worksheet, output::DatasetKind::Status);
    qortest::stderrOf([&] {
        ASSERT_TRUE(output::openbasedata(*t.run));
        t.status(1, "this run");
    });
    EXPECT_EQ(lockSeenFromOutside(sheet), "free\n");
    // The other workstation extends its own copy, which then replaces the shared sheet while the
    // first run is still open. When that run opened, row 3 was the next free one; at its close
    // rows 3 and 4 are taken, so its record lands on row 5.
    OutputRun other;
    std::filesystem::copy_file(sheet, other.host("c", "QORINV.WK1"));
    other.set("APPEND");
    statusSheet(other, {{2, "other"}, {3, "other"}});
    std::filesystem::copy_file(other.host("c", "QORINV.WK1"), sheet, std::filesystem::copy_options::overwrite_existing);
    qortest::stderrOf([&] { output::closebasedata(*t.run); });
    EXPECT_EQ(lockSeenFromOutside(sheet), "free\n");
    EXPECT_EQ(csvOf(sheet), "ID,VALUE\n-,-\n0,first\n2,other\n3,other\n1,\"this run\"\n");
    EXPECT_EQ(records(qortest::readFile(sheet)).back().type, 1);
}

TEST(WorksheetWriter, TakingBackAnExtensionKeepsWhatAnotherWorkstationAddedAfter) {
    OutputRun t;
    writeSheet(t, {{"first", 1, ""}});
    const auto sheet = t.host("c", "QORINV.WK1");
    const std::string before = qortest::readFile(sheet);
    t.set("APPEND");
    writeSheet(t, {{"this run", 2, ""}});
    // The finished run is set aside rather than destroyed, since discardOutput needs it later to
    // take its extension back. A new run on the same machine then adds its row to the same file.
    auto thisRun = std::move(t.run);
    t.run = std::make_unique<qor::Run>(*t.machine);
    t.run->options.clearSwitches();
    t.set("APPEND");
    writeSheet(t, {{"other", 3, ""}});
    const auto err = qortest::stderrOf([&] { output::discardOutput(*thisRun); });
    EXPECT_NE(err.find("File has been restored: C:\\QORINV.WK1"), std::string::npos) << err;
    const std::string after = qortest::readFile(sheet);
    EXPECT_EQ(after.substr(0, before.size() - 4), before.substr(0, before.size() - 4));
    // The first run's record stays; this run's row is empty; the other workstation's follows.
    EXPECT_EQ(csvOf(sheet), "NAME,COUNT,NOTE\n-,-,-\nfirst,1,\n,,\nother,3,\n");
    const auto cells = records(after);
    EXPECT_EQ(cells.back().type, 1);
}

TEST(WorksheetWriter, AFileThatIsNoWorksheetIsNotExtended) {
    OutputRun t;
    qortest::writeFile(t.host("c", "QORINV.WK1"), "this is text, not a sheet");
    t.set("APPEND");
    t.output(output::OutputType::Worksheet, output::DatasetKind::Status);
    std::string out, err;
    // The two captures are nested because the worksheet error goes to standard output and the
    // general file error to standard error.
    err = qortest::stderrOf([&] { out = qortest::stdoutOf([&] { EXPECT_FALSE(output::openbasedata(*t.run)); }); });
    EXPECT_EQ(wksErrors(out), std::vector<std::string>{"39 - WKSOPEN: Not WKS or WK1 file"}) << out;
    EXPECT_NE(err.find("Error opening or reading file/device (C:\\QORINV.WK1"), std::string::npos) << err;
    EXPECT_EQ(qortest::readFile(t.host("c", "QORINV.WK1")), "this is text, not a sheet");
}

// A run that does not fit below the sheet's last row is refused whole: the record that would
// go past it ends the run abnormally (the exit handler then takes the file back), said once.
TEST(WorksheetWriter, ARunPastTheSheetsLastRowIsRefusedWhole) {
    OutputRun t;
    t.output(output::OutputType::Worksheet, output::DatasetKind::Status);
    std::string out, err;
    int exitCode = 0;
    int written = 0;
    err = qortest::stderrOf([&] {
        out = qortest::stdoutOf([&] {
            ASSERT_TRUE(output::openbasedata(*t.run));
            try {
                // Rows count from 0 to 8191 and the first two hold names and ruling, which leaves
                // 8190 for records. The 8191st call throws before the loop adds to written, so the
                // count stops at 8190; the bound of 8195 lies beyond that on purpose.
                for (int i = 1; i <= 8195; ++i, ++written) t.status(i, "v");
            } catch (const RunExit& e) {
                exitCode = e.code;
            }
        });
    });
    EXPECT_EQ(written, 8190);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(wksErrors(out), std::vector<std::string>{"24 - WKSAROW: Row out of range"}) << out;
    EXPECT_NE(
        err.find("ERROR 20 - Error opening or reading file/device (C:\\QORINV.WK1: the worksheet holds 8192 rows"),
        std::string::npos)
        << err;
    EXPECT_EQ(err.find("Number of records added"), std::string::npos) << err;
}

// Rows that fitted when this run opened the sheet may no longer fit at its close, when other
// workstations filled the sheet meanwhile: the run is refused whole, said in plain words, and
// the sheet stays as the others left it.
TEST(WorksheetWriter, ARunThatOthersLeftNoRoomForAtItsCloseIsRefusedWhole) {
    auto statusSheet = [](OutputRun& run, int records) {
        run.output(output::OutputType::Worksheet, output::DatasetKind::Status);
        qortest::stderrOf([&] {
            ASSERT_TRUE(output::openbasedata(*run.run));
            for (int i = 0; i < records; ++i) run.status(i, "other");
            output::closebasedata(*run.run);
        });
    };
    OutputRun t;
    statusSheet(t, 1);
    const auto sheet = t.host("c", "QORINV.WK1");
    t.set("APPEND");
    t.output(output::OutputType::Worksheet, output::DatasetKind::Status);
    qortest::stdoutOf([&] {
        qortest::stderrOf([&] {
            ASSERT_TRUE(output::openbasedata(*t.run));
            // At this point ten rows fit easily, from row 3 to row 12, so nothing is refused until
            // the close.
            for (int i = 0; i < 10; ++i) t.status(i, "this run");
        });
    });
    OutputRun other;
    std::filesystem::copy_file(sheet, other.host("c", "QORINV.WK1"));
    other.set("APPEND");
    // Records fill rows 3 to 8187, leaving only 8188 to 8191: four rows for the ten that are
    // waiting.
    statusSheet(other, 8185);  // the sheet now ends on row 8187 of 8191
    std::filesystem::copy_file(other.host("c", "QORINV.WK1"), sheet, std::filesystem::copy_options::overwrite_existing);
    const std::string full = qortest::readFile(sheet);
    std::string err;
    int exitCode = 0;
    qortest::stdoutOf([&] {
        err = qortest::stderrOf([&] {
            try {
                output::closebasedata(*t.run);
            } catch (const RunExit& e) {
                exitCode = e.code;
            }
        });
    });
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(err.find("(C:\\QORINV.WK1: the worksheet holds 8192 rows; this run's records do not fit below its "
                       "last row  27)"),
              std::string::npos)
        << err;
    // Comparing the whole file shows that not even the four rows that would have fitted were
    // written.
    EXPECT_EQ(qortest::readFile(sheet), full);
}

TEST(WorksheetLayer, VersionFollowsTheExtensionAndRangeNamesAreChecked) {
    OutputRun t;
    auto& files = t.run->machine.files();
    // The extension decides the version: WK1 in either case gives 1030, and the match covers the
    // whole extension, so WK1X gets 1028 just as WKS does.
    for (const auto& [name, version] :
         {std::pair<std::string, int>{"C:\\A.WKS", 1028}, {"C:\\A.wk1", 1030}, {"C:\\A.WK1X", 1028}}) {
        auto h = output::wks::WKSOPEN(files, "", name);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->version, version) << name;
        EXPECT_EQ(output::wks::WKSCLOSE(*h), 0);
    }
    // A sheet holding the same range name twice cannot be extended.
    auto h = output::wks::WKSOPEN(files, "", "C:\\R.WK1");
    for (int i = 0; i < 2; ++i) {
        // Type, length and body are set on the handle before WKSWREC writes them as one record.
        // Two passes give two identical names; the duplicate is reported when the sheet is opened
        // again for extending.
        h->type = output::wks::RecordName;
        h->length = 24;
        h->body.fill(0);
        std::memcpy(h->body.data(), "TOTALS", 6);
        output::wks::WKSWREC(*h);
    }
    output::wks::WKSCLOSE(*h);
    std::unique_ptr<output::wks::Handle> again;
    const std::string out = qortest::stdoutOf([&] { again = output::wks::WKSOPEN(files, "C:\\R.WK1", "C:\\R.WK1"); });
    EXPECT_FALSE(again);
    EXPECT_EQ(wksErrors(out), std::vector<std::string>{"1 - Duplicate range name"}) << out;
    // A number without a text of its own yields this fixed message.
    EXPECT_EQ(output::wks::errorText(99), "wkser: invalid error value");
}

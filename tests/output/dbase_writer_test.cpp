/*
 * Writes dBASE files through the output calls and checks them from outside: with dbfread, with
 * ssconvert or by comparing raw bytes. A test sets its options, picks output type and dataset,
 * opens, puts values by field number, ends each record with writebaserec and closes before it
 * reads the file back. The append tests start from a file that already exists; they check that a
 * fitting file is extended and that a refused one keeps its bytes.
 */
#include "output/dataset.h"
#include "output/field_table.h"
#include "output/output_lifecycle.h"
#include "output_test_run.h"

using namespace qor;
using qortest::OutputRun;

namespace {

// Writes three records: a plain one, one with a field left out and one whose text is too long for
// its field. USERNAME gets a value while COMPID and USERID do not, so the stamp fields show both a
// filled and an empty text.
void writeStatusFile(OutputRun& t) {
    t.set("TIMESTAMP");
    t.set("ID");
    t.set("USERNAME", "ANN");
    t.output(output::OutputType::Dbase, output::DatasetKind::Status);
    qortest::stderrOf([&] {
        ASSERT_TRUE(output::openbasedata(*t.run));
        t.status(23, "3");
        // Field 0 is ID although five stamp fields come before it in the file: the number counts
        // from the dataset's own first field.
        output::addbasedata(*t.run, 0, std::int64_t{-41});  // VALUE not put
        output::writebaserec(*t.run);
        // 160 characters do not fit the 150 of VALUE; the reader gets 146 of them and three dots,
        // 149 in all.
        t.status(7, std::string(160, 'v'));
        output::closebasedata(*t.run);
    });
}

}  // namespace

TEST(DbaseWriter, AnIndependentReaderSeesTheFieldsAndValues) {
    OutputRun t;
    writeStatusFile(t);
    const auto r = qortest::python(
        "from dbfread import DBF\n"
        "t = DBF('" +
        t.host("c", "QORINV.DBF").string() +
        "')\n"
        "print(t.date)\n"
        "print(' '.join(f.name + f.type + str(f.length) for f in t.fields))\n"
        "for rec in t:\n"
        "    print(repr(list(rec.values())))\n");
    // The VALUE that was not put comes back as an empty text, not as the 3 of the record before
    // it.
    EXPECT_EQ(r.out,
              "1993-03-01\n"  // the date of last update is the PC's own
              "TSDATED8 TSTIMEC8 USERNAMEC30 COMPIDC30 USERIDC30 IDN6 VALUEC150\n"
              "[datetime.date(1993, 3, 1), '13:45:07', 'ANN', '', '', 23, '3']\n"
              "[datetime.date(1993, 3, 1), '13:45:07', 'ANN', '', '', -41, '']\n"
              "[datetime.date(1993, 3, 1), '13:45:07', 'ANN', '', '', 7, '" +
                  std::string(146, 'v') + "...']\n")
        << r.out;
}

TEST(DbaseWriter, SsconvertReadsTheFile) {
    OutputRun t;
    writeStatusFile(t);
    const auto csv = t.dir / "out.csv";
    const auto r =
        qortest::runShell("ssconvert '" + t.host("c", "QORINV.DBF").string() + "' '" + csv.string() + "' 2>/dev/null");
    ASSERT_EQ(r.exitCode, 0);
    const std::string text = qortest::readFile(csv);
    EXPECT_EQ(text.substr(0, text.find('\n')), "TSDATE,TSTIME,USERNAME,COMPID,USERID,ID,VALUE");
    // The match begins after the date column, so it does not depend on how ssconvert shows dates.
    EXPECT_NE(text.find("13:45:07,ANN,,,23,3"), std::string::npos) << text;
}

TEST(DbaseWriter, TheAuditLogWithDescriptionsIsAValidFile) {
    OutputRun t;
    t.set("DESC");
    t.output(output::OutputType::Dbase, output::DatasetKind::AuditLog);
    qortest::stderrOf([&] {
        ASSERT_TRUE(output::openbasedata(*t.run));
        output::addbasedata(*t.run, 0, std::int64_t{1});
        output::writebaserec(*t.run);
        output::closebasedata(*t.run);
    });
    // The filter compares six characters, which catches the numbered second pair too. OPERATION2
    // takes up all ten characters a dBASE field name can have.
    const auto r = qortest::python("from dbfread import DBF\nt = DBF('" + t.host("c", "QORAUDIT.DBF").string() +
                                   "')\nprint(len(t.fields), [f.name for f in t.fields if f.name[:6] in "
                                   "('REASON', 'OPERAT')], len(list(t)))\n");
    EXPECT_EQ(r.out, "35 ['REASON', 'OPERATION', 'REASON2', 'OPERATION2'] 1\n") << r.out;
}

TEST(DbaseWriter, AppendingAStatusRunChecksTheStampFields) {
    // The file to extend was made with TIMESTAMP and ID but without DESC; a row with one option
    // more or fewer is refused. USERNAME is set in none of the rows, so the accepted one shows
    // that its absence does not matter.
    const struct {
        std::vector<std::string> options;
        bool accepted;
    } cases[] = {
        {{"TIMESTAMP", "ID"}, true},
        {{"TIMESTAMP", "ID", "DESC"}, false},
        {{"TIMESTAMP"}, false},
        {{"ID"}, false},
    };
    OutputRun first;
    writeStatusFile(first);
    for (const auto& c : cases) {
        OutputRun t;
        // Each case works on its own copy: copy_file fails if the target exists, and an earlier
        // case may have changed its file.
        std::filesystem::copy_file(first.host("c", "QORINV.DBF"), t.host("c", "QORINV.DBF"));
        const std::string before = qortest::readFile(t.host("c", "QORINV.DBF"));
        for (const auto& o : c.options) t.set(o);
        t.set("APPEND");
        t.output(output::OutputType::Dbase, output::DatasetKind::Status);
        t.run->statusRun = true;
        bool opened = false;
        const std::string err = qortest::stderrOf([&] {
            opened = output::openbasedata(*t.run);
            if (opened) output::closebasedata(*t.run);
        });
        EXPECT_EQ(opened, c.accepted) << err;
        EXPECT_EQ(err.find("Invalid use of DESC, TIMESTAMP or ID options") == std::string::npos, c.accepted) << err;
        if (!c.accepted) {
            EXPECT_EQ(qortest::readFile(t.host("c", "QORINV.DBF")), before);
        }
    }
}

TEST(DbaseWriter, OtherCommandsAppendWithoutTheStampCheckAndNumbersAreRightAligned) {
    OutputRun t;
    t.output(output::OutputType::Dbase, output::DatasetKind::DiskSpace);
    auto disk = [&](const char* drive, std::int64_t total) {
        output::addbasedata(*t.run, 0, std::string(drive));
        output::addbasedata(*t.run, 1, total);
        output::writebaserec(*t.run);
    };
    qortest::stderrOf([&] {
        ASSERT_TRUE(output::openbasedata(*t.run));
        disk("C", 5'000'000'000);
        output::closebasedata(*t.run);
    });
    OutputRun again;
    std::filesystem::copy_file(t.host("c", "QORDSKSP.DBF"), again.host("c", "QORDSKSP.DBF"));
    again.set("TIMESTAMP");  // a mismatch that only status files are checked for
    again.set("APPEND");
    again.output(output::OutputType::Dbase, output::DatasetKind::DiskSpace);
    qortest::stderrOf([&] {
        ASSERT_TRUE(output::openbasedata(*again.run));
        output::addbasedata(*again.run, 0, std::string("D"));
        output::addbasedata(*again.run, 1, std::int64_t{12});
        output::writebaserec(*again.run);
        output::closebasedata(*again.run);
    });
    const std::string bytes = qortest::readFile(again.host("c", "QORDSKSP.DBF"));
    // A dBASE header has 32 bytes, 32 more for each field and an end byte: 225 for six fields. A
    // record is the deletion mark, DRIVE, three fields of 15 and two of 3, so 53 bytes, and the
    // second record starts at 278.
    const std::size_t header = 32 + 6 * 32 + 1;
    const std::size_t width = 1 + 1 + 15 * 3 + 3 + 3;
    ASSERT_GE(bytes.size(), header + 2 * width);
    EXPECT_EQ(bytes.substr(header, 17), " C     5000000000");
    EXPECT_EQ(bytes.substr(header + width, 17), " D             12");
}

TEST(DbaseWriter, ADamagedFileIsNotExtendedAndStaysAsItWas) {
    OutputRun t;
    // The lengths are passed because a plain C string would end at its first zero byte. The whole
    // file is 13 bytes, less than the 32 a dBASE header begins with.
    const std::string damaged = std::string("\x03\x5d\x03\x01", 4) + std::string("\xff\xff\x00\x00", 4) + "short";
    qortest::writeFile(t.host("c", "QORINV.DBF"), damaged);
    t.set("APPEND");
    t.output(output::OutputType::Dbase, output::DatasetKind::Status);
    bool opened = true;
    const std::string err = qortest::stderrOf([&] { opened = output::openbasedata(*t.run); });
    EXPECT_FALSE(opened);
    EXPECT_NE(err.find("ERROR 20"), std::string::npos) << err;
    EXPECT_EQ(qortest::readFile(t.host("c", "QORINV.DBF")), damaged);
    EXPECT_FALSE(t.run->output.isOpen());
}

TEST(DbaseWriter, LibraryMessagesNameTheFileByItsDosPath) {
    OutputRun t;
    const std::string damaged = std::string("\x03\x5d\x03\x01", 4) + std::string("\xff\xff\x00\x00", 4) + "short";
    qortest::writeFile(t.host("f", "INV/QORINV.DBF"), damaged);
    t.set("OUTDIR", "F:\\INV");
    t.set("APPEND");
    t.output(output::OutputType::Dbase, output::DatasetKind::Status);
    const std::string err = qortest::stderrOf([&] { EXPECT_FALSE(output::openbasedata(*t.run)); });
    EXPECT_NE(err.find("ERROR 20 - Error opening or reading file/device (F:\\INV\\QORINV.DBF: file too short"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find(t.dir.path().string()), std::string::npos) << err;
    EXPECT_EQ(qortest::readFile(t.host("f", "INV/QORINV.DBF")), damaged);
}

/*
 * Writes delimited text files and compares them whole, byte for byte, so quoting, empty fields and
 * line ends are all checked at once. Values go in by field number, writebaserec ends the record,
 * and the file is read only after closebasedata. The append tests first put a file in place by
 * hand; whether it may be extended depends on how its last record fits the fields of the new run.
 */
#include "output/dataset.h"
#include "output/field_table.h"
#include "output/output_lifecycle.h"
#include "output_test_run.h"

using namespace qor;
using qortest::OutputRun;

TEST(DelimitedWriter, TextsQuotedNumbersBareMissingFieldsEmptyCrLfLines) {
    OutputRun t;
    t.set("TIMESTAMP");
    t.set("DESC");
    t.output(output::OutputType::Delimited, output::DatasetKind::Status);
    qortest::stderrOf([&] {
        ASSERT_TRUE(output::openbasedata(*t.run));
        output::addbasedata(*t.run, 0, std::int64_t{23});
        output::addbasedata(*t.run, 1, std::string("3"));
        output::addbasedata(*t.run, 2, std::string("Floppy drives"));
        output::writebaserec(*t.run);
        // VALUE is skipped here and DESC in the next record, each after a record that had it: the
        // field must come out empty and not repeat the earlier text. An empty field in the middle
        // gives two commas in a row, one at the end a comma before the line end.
        output::addbasedata(*t.run, 0, std::int64_t{-7});
        // The inner quotes are neither doubled nor escaped in the file.
        output::addbasedata(*t.run, 2, std::string("say \"hi\", ok"));
        output::writebaserec(*t.run);
        output::addbasedata(*t.run, 0, std::int64_t{8});
        output::addbasedata(*t.run, 1, std::string("ABCDEFG"));
        output::writebaserec(*t.run);
        output::closebasedata(*t.run);
    });
    EXPECT_EQ(qortest::readFile(t.host("c", "QORINV.ASC")),
              "\"19930301\",\"13:45:07\",23,\"3\",\"Floppy drives\"\r\n"
              "\"19930301\",\"13:45:07\",-7,,\"say \"hi\", ok\"\r\n"
              "\"19930301\",\"13:45:07\",8,\"ABCDEFG\",\r\n");
}

TEST(DelimitedWriter, ShortTextsLongerThanTheirFieldAreWrittenWhole) {
    OutputRun t;
    t.output(output::OutputType::Delimited, output::DatasetKind::DiskSpace);
    qortest::stderrOf([&] {
        ASSERT_TRUE(output::openbasedata(*t.run));
        output::addbasedata(*t.run, 0, std::string("C:\\"));  // DRIVE is one wide
        output::addbasedata(*t.run, 1, std::int64_t{5'000'000'000});
        output::writebaserec(*t.run);
        output::closebasedata(*t.run);
    });
    // All three characters of the drive text are kept although the field is one wide. The four
    // fields that were not put leave four commas after the number.
    EXPECT_EQ(qortest::readFile(t.host("c", "QORDSKSP.ASC")), "\"C:\\\",5000000000,,,,\r\n");
}

TEST(DelimitedWriter, AppendAddsLinesAtTheEnd) {
    OutputRun t;
    qortest::writeFile(t.host("c", "QORINV.ASC"), "1,\"old\"\r\n");
    t.set("APPEND");
    t.output(output::OutputType::Delimited, output::DatasetKind::Status);
    qortest::stderrOf([&] {
        ASSERT_TRUE(output::openbasedata(*t.run));
        t.status(2, "new");
        output::closebasedata(*t.run);
    });
    EXPECT_EQ(qortest::readFile(t.host("c", "QORINV.ASC")), "1,\"old\"\r\n2,\"new\"\r\n");
}

// A host name may hold a line feed: in the file it becomes CR LF like every line end, in a
// new file and in the lines an append copies in.
TEST(DelimitedWriter, LineFeedsInsideTextsBecomeCrLfInNewAndAppendedFiles) {
    for (const bool append : {false, true}) {
        OutputRun t;
        if (append) {
            qortest::writeFile(t.host("c", "QORINV.ASC"), "1,\"old\"\r\n");
            t.set("APPEND");
        }
        t.output(output::OutputType::Delimited, output::DatasetKind::Status);
        qortest::stderrOf([&] {
            ASSERT_TRUE(output::openbasedata(*t.run));
            t.status(2, "one\ntwo");
            // A text that is only a line feed still gets its quotes, so this record spans two
            // lines of the file.
            t.status(3, "\n");
            output::closebasedata(*t.run);
        });
        EXPECT_EQ(qortest::readFile(t.host("c", "QORINV.ASC")),
                  std::string(append ? "1,\"old\"\r\n" : "") + "2,\"one\r\ntwo\"\r\n3,\"\r\n\"\r\n")
            << append;
    }
}

// Texts are written as they are, quotes, commas and line feeds included: a file whose last
// record holds such a text is still extended by a run of the same fields, and still refused
// by a run of other fields.
TEST(DelimitedWriter, AppendFollowsALastRecordWhoseTextsHoldQuotesCommasOrLineEnds) {
    struct Case {
        const char* lastRecord;
        bool withTimestamp;
        bool appends;
    };
    // Without TIMESTAMP the run has two fields, a number and a text; with it there are four.
    // Counting commas alone would find three entries in the first row, but read as a number and
    // one quoted text it fits. The cut-off row has no closing quote; its single comma gives two
    // entries, so it is accepted.
    const Case cases[] = {
        {"50,\"DEVICE=C:\\DOS\\X.SYS \"a,b\"\r\n", false, true},
        {"50,\"say \"hi\", ok\"\r\n", false, true},
        {"50,\"a\",\"b\"\r\n", false, false},  // three entries, or two: "a","b" is one text
        {"3,\"\r\n\"\r\n", false, true},
        {"2,\"one\r\ntwo\"\r\n", false, true},
        {"2,\"cut off\r\n", false, true},  // no reading: its commas are counted
        {"50,\"DEVICE=C:\\DOS\\X.SYS \"a,b\"\r\n", true, false},
        {"\"19930301\",\"13:45:07\",50,\"x\"\r\n", false, false},
    };
    for (const Case& c : cases) {
        OutputRun t;
        // The first record fits a run of two fields, so where such a run is refused the cause is
        // the last record. That record may itself contain line ends, so its start is not simply
        // the start of the last line.
        const std::string before = std::string("1,\"old\"\r\n") + c.lastRecord;
        qortest::writeFile(t.host("c", "QORINV.ASC"), before);
        t.set("APPEND");
        if (c.withTimestamp) t.set("TIMESTAMP");
        t.output(output::OutputType::Delimited, output::DatasetKind::Status);
        bool opened = false;
        const std::string err = qortest::stderrOf([&] {
            opened = output::openbasedata(*t.run);
            // A refused run must not go on to put records or close; the file is then compared with
            // its old content.
            if (!opened) return;
            t.status(2, "new");
            output::closebasedata(*t.run);
        });
        if (c.appends) {
            EXPECT_TRUE(opened) << c.lastRecord << err;
            EXPECT_EQ(qortest::readFile(t.host("c", "QORINV.ASC")), before + "2,\"new\"\r\n") << c.lastRecord;
        } else {
            EXPECT_FALSE(opened) << c.lastRecord;
            EXPECT_NE(err.find("MSG 93"), std::string::npos) << c.lastRecord << err;
            EXPECT_EQ(qortest::readFile(t.host("c", "QORINV.ASC")), before) << c.lastRecord;
        }
    }
}

// Data files: reading one written elsewhere, writing one that independent readers accept,
// walking records, field access and replace rules.
#include <gtest/gtest.h>

#include "dbase/day_number.h"
#include "dbase/table.h"
#include "dbase_test_util.h"

using namespace qor::dbase;

namespace {

// The first name is in lower case and the date field has width 0; the file must come out with NAME
// and a width of 8. The widths then add up to 10 + 6 + 8 + 8 + 3 = 35.
const std::vector<FieldSpec> kStockFields = {
    {"name", 'C', 10, 0}, {"QTY", 'N', 6, 0}, {"PRICE", 'N', 8, 2}, {"WHEN", 'D', 0, 0}, {"CODE", 'C', 3, 0}};

// Three records: all fields put, some put, none put.
void writeStock(const std::string& path) {
    Table table;
    ASSERT_TRUE(table.create(path, kStockFields).ok());
    // Fixes the date in the file header, which the dbfread dump prints; otherwise its expected
    // text could not be a constant.
    table.setUpdateDate({2026, 12, 20});
    table.replaceText(table.fieldByName("NAME"), "WIDGET");
    // Field names are looked up without regard to case.
    table.replaceNumber(table.fieldByName("qty"), 42);
    table.replaceNumber(table.fieldByName("PRICE"), 3.5);
    table.replaceText(table.fieldByName("WHEN"), "19930301");
    // CODE is 3 wide, so only "ABC" is stored.
    table.replaceText(table.fieldByName("CODE"), "ABCDEF");
    ASSERT_TRUE(table.append().ok());
    // NAME and CODE are not put in this record and the readers expect them empty, so the record is
    // blanked first.
    table.blankRecord();
    // Fields are numbered from 1 in the order of kStockFields: 2 is QTY, 3 is PRICE and 4 is WHEN.
    table.replaceNumber(2, -7);
    table.replaceNumber(3, 12.25);
    // A number put in a date field is taken as a day number and stored as year, month and day. The
    // leap day checks that conversion.
    table.replaceNumber(4, dayNumber(2024, 2, 29));
    ASSERT_TRUE(table.append().ok());
    table.blankRecord();
    ASSERT_TRUE(table.append().ok());
    ASSERT_TRUE(table.close().ok());
}

// repr keeps blank values apart: an empty text prints as '' but a blank number or date as None.
// The first line gives the version, the header's date and the number of records.
const char* kDbfreadDump = R"(
import sys, dbfread
t = dbfread.DBF(sys.argv[1], load=True)
print(t.header.dbversion, t.date, len(t.records))
for f in t.fields: print(f.name, f.type, f.length, f.decimal_count)
for r in t.records: print('|'.join(repr(v) for v in r.values()))
)";

}  // namespace

TEST(DataFile, ReadsATableWrittenElsewhere) {
    Table table;
    ASSERT_TRUE(table.open(dbtest::signatureTable().string()).ok());
    EXPECT_EQ(table.recordCount(), 2000);
    struct Expected {
        const char* name;
        char type;
        int width;
    };
    const Expected fields[] = {{"NAME", 'C', 15}, {"DESC", 'C', 60},   {"SIZE", 'N', 10},      {"SIZEVAR", 'N', 6},
                               {"DATE", 'D', 8},  {"VERSION", 'C', 9}, {"PROGMETHOD", 'C', 10}};
    // The loop below reads fields 1 to 7, so a different count has to stop the test here.
    ASSERT_EQ(table.fieldCount(), 7);
    for (int i = 0; i < 7; ++i) {
        // The table numbers its fields from 1, the array from 0.
        EXPECT_EQ(table.field(i + 1).name, fields[i].name);
        EXPECT_EQ(table.field(i + 1).type, fields[i].type);
        EXPECT_EQ(table.field(i + 1).width, fields[i].width);
        EXPECT_EQ(table.fieldByName(fields[i].name), i + 1);
    }
    int seen = 0;
    // skip() without an argument moves one record on. The step past the last record returns
    // EndOfFile, which ends the loop with eof() set.
    for (Result r = table.goTo(1); r.ok(); r = table.skip()) {
        ++seen;
        // Every record is counted, but just the one with this name has its fields compared.
        if (table.fieldText(1) != "PRG00077.EXE   ") continue;
        EXPECT_EQ(dbtest::trimmed(table.fieldText(table.fieldByName("desc"))), "Program number 77");
        EXPECT_EQ(table.fieldLong(table.fieldByName("SIZE")), 1000 + 7 * 77);
        EXPECT_EQ(table.fieldText(table.fieldByName("DATE")), "19900622");
        // A date field read as a number gives its day number, so the same field is checked in both
        // forms.
        EXPECT_EQ(table.fieldLong(table.fieldByName("DATE")), dayNumber(1990, 6, 22));
        EXPECT_EQ(dbtest::trimmed(table.fieldText(table.fieldByName("VERSION"))), "5.7");
    }
    EXPECT_EQ(seen, 2000);
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.skip().code(), ErrorCode::EndOfFile);
    // Past the end the fields read as blanks and not as the last record's values, so code that
    // reads on does not pick up stale data.
    EXPECT_EQ(table.fieldText(1), std::string(15, ' '));
}

TEST(DataFile, WalksRecordsByNumberAndByStep) {
    qortest::TempDir dir;
    std::string path = (dir / "STOCK.DBF").string();
    writeStock(path);
    Table table;
    ASSERT_TRUE(table.open(path).ok());
    ASSERT_EQ(table.recordCount(), 3);
    // After open no record is current, which shows as number 0; goTo has to come first.
    EXPECT_EQ(table.recordNumber(), 0);
    ASSERT_TRUE(table.goTo(2).ok());
    EXPECT_EQ(table.fieldLong(2), -7);
    ASSERT_TRUE(table.skip(-1).ok());
    EXPECT_EQ(table.fieldText(1), "WIDGET    ");
    // Stepping back from record 1 also returns EndOfFile; bof() tells which end was met. The table
    // stays on record 1, so the skip(2) below reaches record 3.
    EXPECT_EQ(table.skip(-1).code(), ErrorCode::EndOfFile);
    EXPECT_TRUE(table.bof());
    EXPECT_EQ(table.recordNumber(), 1);
    ASSERT_TRUE(table.skip(2).ok());
    EXPECT_EQ(table.recordNumber(), 3);
    EXPECT_EQ(table.skip().code(), ErrorCode::EndOfFile);
    EXPECT_TRUE(table.eof());
    // A number past the last record is an error, whereas goTo(0) further down succeeds and gives a
    // blank record.
    EXPECT_EQ(table.goTo(4).code(), ErrorCode::BadRecord);
    ASSERT_TRUE(table.goTo(1).ok());
    ASSERT_TRUE(table.goTo(0).ok());
    EXPECT_EQ(table.fieldText(1), std::string(10, ' '));
    EXPECT_EQ(table.append().code(), ErrorCode::WriteFailed);  // opened read only
}

TEST(DataFile, WrittenFileReadsBackThroughDbfread) {
    qortest::TempDir dir;
    std::string path = (dir / "STOCK.DBF").string();
    writeStock(path);
    std::string out = dbtest::runScript(dir, dbtest::kPython, "dump.py", kDbfreadDump, {path});
    EXPECT_EQ(out,
              "3 2026-12-20 3\n"
              "NAME C 10 0\nQTY N 6 0\nPRICE N 8 2\nWHEN D 8 0\nCODE C 3 0\n"
              "'WIDGET'|42|3.5|datetime.date(1993, 3, 1)|'ABC'\n"
              "''|-7|12.25|datetime.date(2024, 2, 29)|''\n"
              "''|None|None|None|''\n");
    std::vector<unsigned char> bytes = dbtest::readBytes(path);
    // A header of 32 bytes, five field descriptions of 32, the byte that ends them, three records
    // of 36 and the end mark: 32 + 160 + 1 + 108 + 1 = 302. A record is one byte longer than its
    // 35 bytes of fields because it starts with the deletion flag.
    ASSERT_EQ(bytes.size(), 32u + 5 * 32 + 1 + 3 * 36 + 1);
    EXPECT_EQ(bytes.back(), 0x1A);
    // The byte after the last field description, at 32 + 160 = 192, closes the list of fields.
    EXPECT_EQ(bytes[32 + 5 * 32], 0x0D);
}

TEST(DataFile, WrittenFileConvertsThroughSsconvert) {
    qortest::TempDir dir;
    std::string path = (dir / "STOCK.DBF").string();
    writeStock(path);
    std::string csv = (dir / "stock.csv").string();
    // The converter's own messages are dropped; the exit code and the CSV file are what is judged.
    qortest::RunResult run =
        qortest::runShell("ssconvert " + dbtest::quoted(path) + " " + dbtest::quoted(csv) + " >/dev/null 2>&1");
    ASSERT_EQ(run.exitCode, 0);
    // This reader shows the blank record differently from dbfread: blank numbers become 0 and the
    // blank date becomes eight quoted spaces.
    EXPECT_EQ(qortest::readFile(csv),
              "NAME,QTY,PRICE,WHEN,CODE\n"
              "WIDGET,42,3.5,1993/03/01,ABC\n"
              ",-7,12.25,2024/02/29,\n"
              ",0,0,\"        \",\n");
}

// The old file holds three records and five fields. None of them may show through after the new
// create, which has one field and no records.
TEST(DataFile, CreateReplacesAnExistingFile) {
    qortest::TempDir dir;
    std::string path = (dir / "STOCK.DBF").string();
    writeStock(path);
    Table table;
    ASSERT_TRUE(table.create(path, {{"ONLY", 'C', 4, 0}}).ok());
    ASSERT_TRUE(table.close().ok());
    ASSERT_TRUE(table.open(path).ok());
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_EQ(table.fieldCount(), 1);
    // A failed lookup gives -1, and fieldText(-1) gives an empty text, so a lookup and a read can
    // be chained without a test between them.
    EXPECT_EQ(table.fieldByName("NAME"), -1);
    EXPECT_EQ(table.fieldByPosition(2), -1);
    EXPECT_EQ(table.fieldText(-1), "");
    EXPECT_EQ(table.goTo(1).code(), ErrorCode::BadRecord);
}

// Text too long for its field is cut on the right, but a number too wide is replaced by asterisks,
// since a cut number would read as a wrong value. Numbers are right-aligned and rounded to the
// field's decimals; -0.2 with none becomes 0 without a minus sign. A day number that is 0 or far
// out of range leaves a date blank.
TEST(DataFile, ReplaceRules) {
    struct Case {
        FieldSpec field;
        std::string text;  // put as text unless empty
        double number;     // put as a number when text is empty
        std::string stored;
    };
    const Case cases[] = {
        {{"F", 'C', 5, 0}, "AB", 0, "AB   "},
        {{"F", 'C', 5, 0}, "ABCDEFG", 0, "ABCDE"},
        {{"F", 'C', 2, 0}, "LONGER", 0, "LO"},
        {{"F", 'N', 6, 0}, "", 42, "    42"},
        {{"F", 'N', 6, 0}, "", -42, "   -42"},
        {{"F", 'N', 6, 0}, "", 123456, "123456"},
        {{"F", 'N', 6, 0}, "", 1234567, "******"},
        {{"F", 'N', 6, 0}, "", -0.2, "     0"},
        {{"F", 'N', 8, 2}, "", 3.14159, "    3.14"},
        {{"F", 'N', 8, 2}, "", -1.5, "   -1.50"},
        {{"F", 'N', 15, 0}, "", 5000000000000.0, "  5000000000000"},
        {{"F", 'N', 6, 0}, " 17 ", 0, "    17"},
        {{"F", 'D', 8, 0}, "19920101", 0, "19920101"},
        {{"F", 'D', 8, 0}, "", 2447893, "19900101"},
        {{"F", 'D', 8, 0}, "", 0, "        "},
        {{"F", 'D', 8, 0}, "", 1e30, "        "},
    };
    qortest::TempDir dir;
    for (const Case& c : cases) {
        Table table;
        // Each case creates the same file again, which replaces the last one.
        ASSERT_TRUE(table.create((dir / "R.DBF").string(), {c.field}).ok());
        if (c.text.empty())
            table.replaceNumber(1, c.number);
        else
            table.replaceText(1, c.text);
        // Nothing is appended: the text is read straight from the current record, in the form it
        // would be written.
        EXPECT_EQ(table.fieldText(1), c.stored) << c.field.type << c.field.width << " " << c.text << c.number;
    }
}

// replaceInteger must not pass through a double. 9007199254740993 would come back as
// 9007199254740992, the nearest value a double can hold.
TEST(DataFile, WholeNumbersStayExact) {
    struct Case {
        FieldSpec field;
        std::int64_t value;
        std::string stored;
    };
    // The rules for width and decimals are those of real numbers: 42 with two decimals is "42.00"
    // and 1234 in 3 columns is all asterisks. A character field takes the digits right-aligned,
    // and a date field takes a day number.
    const Case cases[] = {
        {{"F", 'N', 20, 0}, 9007199254740993, "    9007199254740993"},  // 2^53 + 1: no real holds it
        {{"F", 'N', 6, 0}, -5, "    -5"},
        {{"F", 'N', 8, 2}, 42, "   42.00"},
        {{"F", 'N', 3, 0}, 1234, "***"},
        {{"F", 'C', 4, 0}, 77, "  77"},
        {{"F", 'D', 8, 0}, 2447893, "19900101"},
    };
    qortest::TempDir dir;
    for (const Case& c : cases) {
        Table table;
        ASSERT_TRUE(table.create((dir / "R.DBF").string(), {c.field}).ok());
        table.replaceInteger(1, c.value);
        EXPECT_EQ(table.fieldText(1), c.stored) << c.value;
    }
}

// fieldLong drops the decimals toward zero, so -12.75 gives -12, and it stops at 0x7FFFFFFF when
// the value is larger, where fieldReal still returns 9999999999. Blank fields read as 0, and
// character fields are read for the number in them.
TEST(DataFile, FieldsReadAsNumbers) {
    struct Case {
        FieldSpec field;
        std::string stored;
        std::int32_t asLong;
        double asReal;
    };
    const Case cases[] = {
        {{"F", 'N', 8, 0}, "    1234", 1234, 1234}, {{"F", 'N', 8, 2}, "  -12.75", -12, -12.75},
        {{"F", 'N', 8, 0}, "        ", 0, 0},       {{"F", 'N', 12, 0}, "  9999999999", 0x7FFFFFFF, 9999999999.0},
        {{"F", 'C', 6, 0}, " 70000", 70000, 70000}, {{"F", 'D', 8, 0}, "19900101", 2447893, 2447893},
        {{"F", 'D', 8, 0}, "        ", 0, 0},
    };
    qortest::TempDir dir;
    for (const Case& c : cases) {
        Table table;
        ASSERT_TRUE(table.create((dir / "R.DBF").string(), {c.field}).ok());
        table.replaceText(1, c.stored);
        EXPECT_EQ(table.fieldLong(1), c.asLong) << c.stored;
        EXPECT_DOUBLE_EQ(table.fieldReal(1), c.asReal) << c.stored;
    }
    Table table;
    ASSERT_TRUE(table.create((dir / "R.DBF").string(), {{"F", 'N', 8, 0}}).ok());
    table.replaceNumber(1, 70000);
    // Unlike fieldLong, fieldInt does not stop at its limit but keeps the low 16 bits: 70000 -
    // 65536 = 4464.
    EXPECT_EQ(table.fieldInt(1), static_cast<std::int16_t>(70000 - 65536));
}

TEST(DataFile, DayNumbers) {
    struct Case {
        const char* text;
        std::int32_t day;
    };
    // Day 0 stands for no date. It comes back for a day the month lacks, for a text of seven
    // characters, for blanks and for a letter among the digits.
    const Case cases[] = {{"19900101", 2447893}, {"20000229", 2451604}, {"19991231", 2451544}, {"00010101", 1721426},
                          {"19900230", 0},       {"1990011", 0},        {"        ", 0},       {"1990A101", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(dayNumber(c.text), c.day) << c.text;
        // Only real dates convert both ways; day 0 would give blanks and not the faulty text.
        if (c.day > 0) {
            EXPECT_EQ(dateText(c.day), c.text);
        }
    }
    // Zero and negative day numbers give eight blanks, the form of an empty date field.
    EXPECT_EQ(dateText(0), "        ");
    EXPECT_EQ(dateText(-5), "        ");
}

TEST(DataFile, CreateRefusesBadFieldDescriptions) {
    struct Case {
        std::vector<FieldSpec> fields;
        const char* says;
    };
    // "ELEVENCHARS" is one character over the ten a name may have. "A" and "a" clash because names
    // are compared without case. Four decimals do not fit in width 5, as a digit, the point and
    // the decimals need 6.
    const Case cases[] = {
        {{}, "1 to 255 fields"},
        {{{"", 'C', 5, 0}}, "invalid field name"},
        {{{"ELEVENCHARS", 'C', 5, 0}}, "invalid field name"},
        {{{"A B", 'C', 5, 0}}, "invalid field name"},
        {{{"A", 'C', 5, 0}, {"a", 'N', 5, 0}}, "defined twice"},
        {{{"A", 'X', 5, 0}}, "not C, N or D"},
        {{{"A", 'L', 1, 0}}, "not C, N or D"},
        {{{"A", 'C', 0, 0}}, "width 0"},
        {{{"A", 'C', 255, 0}}, "width 255"},
        {{{"A", 'N', 5, 4}}, "4 decimals"},
    };
    qortest::TempDir dir;
    for (const Case& c : cases) {
        Table table;
        Result r = table.create((dir / "BAD.DBF").string(), c.fields);
        EXPECT_EQ(r.code(), ErrorCode::BadField) << c.says;
        EXPECT_NE(r.message().find("BAD.DBF: "), std::string::npos) << r.message();
        EXPECT_NE(r.message().find(c.says), std::string::npos) << r.message();
        EXPECT_FALSE(table.isOpen());
    }
    // Refused descriptions leave no file behind, whichever rule they break.
    EXPECT_FALSE(std::filesystem::exists(dir / "BAD.DBF"));
}

TEST(DataFile, OpenOfAMissingFileNamesIt) {
    qortest::TempDir dir;
    Table table;
    Result r = table.open((dir / "NONE.DBF").string());
    EXPECT_EQ(r.code(), ErrorCode::OpenFailed);
    // The message carries the file name, so a caller can show it as it stands.
    EXPECT_NE(r.message().find("NONE.DBF: cannot open"), std::string::npos) << r.message();
}

TEST(DataFile, ReadsLogicalFields) {
    qortest::TempDir dir;
    std::string path = (dir / "FLAGS.DBF").string();
    {
        // The table lives only in this block; it has to be gone before the bytes are read and
        // changed below.
        Table table;
        // create refuses type L, so the file is made with a character field of the same width and
        // its type is changed afterwards.
        ASSERT_TRUE(table.create(path, {{"OK", 'C', 1, 0}}).ok());
        for (const char* value : {"T", "F", "y", "?"}) {
            table.replaceText(1, value);
            ASSERT_TRUE(table.append().ok());
        }
    }
    std::vector<unsigned char> bytes = dbtest::readBytes(path);
    // The first field description starts at byte 32, after the header, and its type letter follows
    // the 11 bytes of the name: byte 43.
    bytes[32 + 11] = 'L';
    dbtest::writeBytes(path, bytes);
    Table table;
    ASSERT_TRUE(table.open(path).ok());
    EXPECT_EQ(table.field(1).type, 'L');
    // "T" and the lower-case "y" count as true, "F" and the undecided "?" as false.
    const std::int32_t expected[] = {1, 0, 1, 0};
    for (int record = 1; record <= 4; ++record) {
        ASSERT_TRUE(table.goTo(record).ok());
        EXPECT_EQ(table.fieldLong(1), expected[record - 1]) << table.fieldText(1);
    }
}

/*
 * Checks how a record is laid out and filled before a writer gets it. Opening an output, or
 * addbasekind alone, fills the record buffer with the fields of a dataset kind, with the stamp
 * fields in front; addbasedata, addbasetyped and RecordFill then put values in by position, and
 * writebaserec empties the buffer for the next record. The tests read the buffer directly through
 * the output state, so they see values before a file format changes them.
 */
#include "output/dataset.h"
#include "output/field_table.h"
#include "output/output_lifecycle.h"
#include "output/record_buffer.h"
#include "output_test_run.h"

#include <map>
#include <set>

using namespace qor;
using qortest::OutputRun;

namespace {

// Needs a run whose buffer has been set up, since the pointer is followed without a check.
std::vector<std::string> fieldNames(const Run& run) {
    std::vector<std::string> names;
    for (const auto& f : output::state(run).buffer->fields) names.push_back(f.name);
    return names;
}

// A kind by its number, as the dataset table numbers it.
output::DatasetKind kindNumber(int number) { return static_cast<output::DatasetKind>(number); }

// Options to set, the dataset kind by number, and the field names expected in order.
struct OrderCase {
    std::vector<std::string> options;
    int kind;
    std::vector<std::string> fields;
};

}  // namespace

// The same option can matter for one kind and not for another: DESC adds DESC to kind 7 and SERVER
// to kind 1, but changes nothing in kind 4. For kind 6 it is SERVERS that brings the SERVER field.
// TIMESTAMP and ID together put five stamps in front.
TEST(FieldList, StampsComeFirstAndOptionalRowsOnlyWithTheirOption) {
    const OrderCase cases[] = {
        {{}, 7, {"ID", "VALUE"}},
        {{"DESC"}, 7, {"ID", "VALUE", "DESC"}},
        {{"TIMESTAMP", "ID", "DESC"}, 7, {"TSDATE", "TSTIME", "USERNAME", "COMPID", "USERID", "ID", "VALUE", "DESC"}},
        {{"UNPACKFIELDS"},
         7,
         {"ID", "VALUE", "NAME", "SIZE", "DATE", "TIME", "PRODNO", "COMPNO", "SIZE2", "SIZE3", "PATH", "VERSION",
          "TYPE", "DUPS", "MSTYPE", "MISC1", "MISC2"}},
        {{}, 1, {"PROGNO", "PROGNAME", "FILENAME", "DRIVE", "PATH", "SIZE", "DATE", "TIME"}},
        {{"DESC"}, 1, {"PROGNO", "PROGNAME", "FILENAME", "DRIVE", "PATH", "SIZE", "DATE", "TIME", "SERVER"}},
        {{"DESC"}, 4, {"DRIVE", "DIRNAME", "FILENAME", "EXT", "ATTRS", "SIZE", "DATE", "TIME"}},
        {{"SERVERS"}, 6, {"DRIVE", "TOTAL", "USED", "FREE", "USEDP", "FREEP", "SERVER"}},
        {{}, 10, {"ID", "DESCRIP", "FLAG", "MISC"}},
    };
    for (const auto& c : cases) {
        OutputRun t;
        for (const auto& o : c.options) t.set(o);
        t.output(output::OutputType::Delimited, kindNumber(c.kind));
        ASSERT_TRUE(output::openbasedata(*t.run));
        EXPECT_EQ(fieldNames(*t.run), c.fields) << "kind " << c.kind;
        output::closebasedata(*t.run);
    }
}

TEST(FieldTable, EveryLayoutDefinesUpperCaseNamesAndEightWideDates) {
    std::map<int, int> rows;
    // Counts the table's rows for each kind; the loop below compares these counts with the fields
    // that are really defined.
    for (const auto& row : output::fieldTable()) ++rows[static_cast<int>(row.kind)];
    EXPECT_EQ(output::fieldTable().size(), 309u);
    EXPECT_EQ(rows.size(), 18u);  // the kinds that have a layout
    for (const auto& [kind, count] : rows) {
        OutputRun t;
        // With DESC and SERVERS set, the optional rows are defined too, so the number of fields
        // must equal the number of rows of the kind.
        t.set("DESC");
        t.set("SERVERS");
        output::addbasekind(*t.run, kindNumber(kind));
        const auto& fields = qor::output::state(*t.run).buffer->fields;
        EXPECT_EQ(static_cast<int>(fields.size()), count) << "kind " << kind;
        std::set<std::string> names;
        for (const auto& f : fields) {
            // Inserting a name that is already in the set reports false, which is how a field
            // defined twice is caught.
            EXPECT_TRUE(names.insert(f.name).second) << "kind " << kind << " defines " << f.name << " twice";
            for (char ch : f.name) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << f.name;
            EXPECT_TRUE(f.type == 'C' || f.type == 'N' || f.type == 'D') << f.name;
            if (f.type == 'D') {
                EXPECT_EQ(f.width, 8) << f.name;
            }
        }
    }
    OutputRun audit;
    audit.set("DESC");
    output::addbasekind(*audit.run, kindNumber(20));
    const auto& fields = qor::output::state(*audit.run).buffer->fields;
    // Counted from the end, so the check doesn't depend on how many fields come before these two.
    EXPECT_EQ(fields[fields.size() - 7].name, "REASON2");
    EXPECT_EQ(fields[fields.size() - 6].name, "OPERATION2");
    EXPECT_EQ(output::kindSuffix(kindNumber(7)), "INV.INV");
    EXPECT_EQ(output::kindSuffix(kindNumber(9)), "BATCH");
    EXPECT_EQ(output::kindSuffix(kindNumber(31)), "RES15");
    // A number without a dataset kind gives an empty suffix instead of failing.
    EXPECT_EQ(output::kindSuffix(kindNumber(32)), "");
}

// Name and type letter are turned to upper case. For a date, the given width 3 and decimals 2 are
// replaced by 8 and 0.
TEST(FieldDefinition, LimitsAreReportedAndDatesAreEightWide) {
    OutputRun t;
    EXPECT_TRUE(output::addbasefield(*t.run, "when", 'd', 3, 2));
    const auto& f = qor::output::state(*t.run).buffer->fields.back();
    EXPECT_EQ(f.name, "WHEN");
    EXPECT_EQ(f.type, 'D');
    EXPECT_EQ(f.width, 8);
    EXPECT_EQ(f.decimals, 0);

    // The name has 13 characters and is cut to 10. This is only reported, and the call still
    // succeeds.
    const std::string err =
        qortest::stderrOf([&] { EXPECT_TRUE(output::addbasefield(*t.run, "AVERYLONGNAME", 'C', 10, 0)); });
    EXPECT_EQ(qor::output::state(*t.run).buffer->fields.back().name, "AVERYLONGN");
    EXPECT_NE(err.find("25"), std::string::npos) << err;

    // 4000 bytes at most: the field that goes past stays defined, but fails.
    for (int i = 0; i < 15; ++i)
        output::addbasefield(*t.run, std::string(1, 'F').append(std::to_string(i)), 'C', 254, 0);
    // The fields so far take 8 + 10 + 15 * 254 = 3828 bytes. Another 254 make 4082, which is past
    // the limit.
    const std::string big = qortest::stderrOf([&] { EXPECT_FALSE(output::addbasefield(*t.run, "X", 'C', 254, 0)); });
    EXPECT_NE(big.find("Maximum record size exceeded"), std::string::npos) << big;

    // Fields one byte wide keep the record far below its size limit, so the limit on the number of
    // fields is the one that is met. Unlike the field that makes a record too large, the 101st
    // field isn't kept, and the size stays 100.
    OutputRun many;
    for (int i = 0; i < 100; ++i)
        output::addbasefield(*many.run, std::string(1, 'N').append(std::to_string(i)), 'N', 1, 0);
    const std::string full =
        qortest::stderrOf([&] { EXPECT_FALSE(output::addbasefield(*many.run, "MORE", 'N', 1, 0)); });
    EXPECT_NE(full.find("maximum number of data fields exceeded"), std::string::npos) << full;
    EXPECT_EQ(qor::output::state(*many.run).buffer->fields.size(), 100u);
}

// For width 10 and 12 characters, 10 - 4 = 6 characters and "..." are stored, nine in all. For
// width 3, a text of 6 is kept whole but one of 9 is cut to "ABC".
TEST(TextRule, LongTextsAreCutToOneLessThanTheWidthAndReported) {
    struct Case {
        int width;
        std::size_t length;
        std::string stored;
    };
    const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const Case cases[] = {
        {10, 12, "ABCDEF..."},                    // width - 4 characters, then "..."
        {8, 9, "ABCD..."},     {3, 6, "ABCDEF"},  // at most 7 characters: kept whole for the writer to cut
        {3, 9, "ABC"},                            // too narrow for "...": cut to the width
        {2, 7, "ABCDEFG"},     {1, 12, "A"},     {10, 10, "ABCDEFGHIJ"},  // fits
    };
    for (const auto& c : cases) {
        OutputRun t;
        output::addbasefield(*t.run, "F", 'C', c.width, 0);
        const std::string err = qortest::stderrOf([&] { output::addbasedata(*t.run, 0, text.substr(0, c.length)); });
        EXPECT_EQ(qor::output::state(*t.run).buffer->texts[0], c.stored) << c.width << "/" << c.length;
        // Whether a message is due depends on the length alone. A text of 6 in a field of width 3
        // is stored whole and still reported.
        const bool reported = c.length > static_cast<std::size_t>(c.width);
        EXPECT_EQ(err.find("Truncated field  (rec=0,fld='F',maxl=" + std::to_string(c.width) +
                           ",actl=" + std::to_string(c.length) + ")") != std::string::npos,
                  reported)
            << err;
    }
}

// A text far longer than its field takes the same path as one slightly too long: six characters
// and "..." are kept, the call succeeds and no internal error is raised.
TEST(TextRule, ThreeHundredCharactersAreCutLikeAnyLongText) {
    OutputRun t;
    output::addbasefield(*t.run, "F", 'C', 10, 0);
    const std::string err =
        qortest::stderrOf([&] { EXPECT_TRUE(output::addbasedata(*t.run, 0, std::string(300, 'x'))); });
    EXPECT_EQ(qor::output::state(*t.run).buffer->texts[0], "xxxxxx...");
    EXPECT_NE(err.find("Truncated field  (rec=0,fld='F',maxl=10,actl=300)"), std::string::npos) << err;
    EXPECT_EQ(err.find("Internal error"), std::string::npos) << err;
}

TEST(TextRule, BackslashTextsGetAnApostropheOnlyForWorksheets) {
    for (output::OutputType type : {output::OutputType::Worksheet, output::OutputType::Delimited}) {
        OutputRun t;
        // The type is set directly, without opening an output, because storing a text needs no
        // more than the type and a field.
        t.run->output.type = type;
        output::addbasefield(*t.run, "F", 'C', 20, 0);
        output::addbasedata(*t.run, 0, std::string("\\DOS"));
        EXPECT_EQ(qor::output::state(*t.run).buffer->texts[0],
                  type == output::OutputType::Worksheet ? "'\\DOS" : "\\DOS");
    }
}

// Callers count positions without the stamps. Here five stamps come first, so position 0 is buffer
// index 5 and position 1 is index 6. With seven fields in all, position 2 has none and is refused.
TEST(Values, PositionsCountFromTheDatasetsOwnFieldsAndStampsComeWithPositionZero) {
    OutputRun t;
    t.set("TIMESTAMP");
    t.set("ID");
    t.set("COMPUTERID", "PC 12 SALES");
    t.output(output::OutputType::Delimited, output::DatasetKind::Status);
    ASSERT_TRUE(output::openbasedata(*t.run));
    const auto& b = *qor::output::state(*t.run).buffer;
    output::addbasedata(*t.run, 0, std::int64_t{23});
    // Putting position 0 has filled the stamps as well, though no call named them.
    EXPECT_EQ(b.texts[0], "19930301");
    EXPECT_EQ(b.marks[0], 'D');
    EXPECT_EQ(b.texts[1], "13:45:07");
    EXPECT_EQ(b.texts[3], "PC 12 SALES");
    EXPECT_EQ(b.numbers[5], 23);
    output::addbasedata(*t.run, 1, std::string("3"));
    EXPECT_EQ(b.texts[6], "3");
    const std::string err = qortest::stderrOf([&] { EXPECT_FALSE(output::addbasedata(*t.run, 2, std::string("x"))); });
    EXPECT_NE(err.find("Invalid field type '' at record 0"), std::string::npos) << err;
    // Up to position 100 a position without a field is message 70; above it, an internal error.
    const std::string last =
        qortest::stderrOf([&] { EXPECT_FALSE(output::addbasedata(*t.run, 100, std::string("x"))); });
    EXPECT_NE(last.find("Invalid field type '' at record 0"), std::string::npos) << last;
    const std::string above =
        qortest::stderrOf([&] { EXPECT_FALSE(output::addbasedata(*t.run, 101, std::string("x"))); });
    EXPECT_NE(above.find("Internal error detected"), std::string::npos) << above;
    output::writebaserec(*t.run);
    // Writing the record clears the values of the stamps and of the dataset's own fields, so
    // nothing carries over into the next record.
    EXPECT_FALSE(b.hasValue(0));
    EXPECT_FALSE(b.hasValue(6));
    output::closebasedata(*t.run);
}

// The letter decides which of the two values counts: N takes the number -5 and ignores the text, C
// takes the text and ignores 99. Another letter is refused with a message and leaves the value
// already in the field as it was.
TEST(Values, AddBaseTypedPutsTextOrNumberAndRefusesOtherLetters) {
    OutputRun t;
    t.output(output::OutputType::Delimited, output::DatasetKind::Status);
    ASSERT_TRUE(output::openbasedata(*t.run));
    const auto& b = *qor::output::state(*t.run).buffer;
    EXPECT_TRUE(output::addbasetyped(*t.run, 'N', 0, "ignored", -5));
    EXPECT_TRUE(output::addbasetyped(*t.run, 'C', 1, "text", 99));
    EXPECT_EQ(b.numbers[0], -5);
    EXPECT_EQ(b.texts[1], "text");
    const std::string err = qortest::stderrOf([&] { EXPECT_FALSE(output::addbasetyped(*t.run, 'X', 1, "no", 0)); });
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(b.texts[1], "text");
    output::closebasedata(*t.run);
}

// A record filled through one RecordFill holds what the same values put by addbasedata give:
// the stamps with position 0, a text read as a number and a number as a text, and the same
// messages for a position without a field and one above the last.
TEST(Values, RecordFillPutsWhatAddBaseDataPuts) {
    struct Filled {
        std::vector<std::string> texts;
        std::vector<std::int64_t> numbers;
        std::string marks, err;
    };
    // Fills the same record in one of two ways and returns copies of all it holds, so the two
    // results can be compared after both runs are gone.
    auto fill = [](bool once) {
        OutputRun t;
        t.set("TIMESTAMP");
        t.set("ID");
        t.set("COMPUTERID", "PC 12 SALES");
        t.output(output::OutputType::Delimited, output::DatasetKind::Status);
        EXPECT_TRUE(output::openbasedata(*t.run));
        Filled f;
        f.err = qortest::stderrOf([&] {
            if (once) {
                // The RecordFill lives only inside the captured call, so it has ended before the
                // buffer is read.
                output::RecordFill values(*t.run);
                EXPECT_TRUE(values.text(0, "42 items"));
                EXPECT_TRUE(values.number(1, 7));
                EXPECT_FALSE(values.text(2, "x"));
                EXPECT_FALSE(values.number(101, 1));
            } else {
                EXPECT_TRUE(output::addbasedata(*t.run, 0, std::string_view("42 items")));
                EXPECT_TRUE(output::addbasedata(*t.run, 1, std::int64_t{7}));
                EXPECT_FALSE(output::addbasedata(*t.run, 2, std::string_view("x")));
                EXPECT_FALSE(output::addbasedata(*t.run, 101, std::int64_t{1}));
            }
        });
        const auto& b = *qor::output::state(*t.run).buffer;
        for (std::size_t i = 0; i < b.fields.size(); ++i) {
            f.texts.push_back(b.texts[i]);
            f.numbers.push_back(b.numbers[i]);
            // An unset mark is a zero character; as '-' it stays visible in a failure message.
            f.marks.push_back(b.marks[i] ? b.marks[i] : '-');
        }
        output::closebasedata(*t.run);
        return f;
    };
    const Filled once = fill(true), each = fill(false);
    // The marks follow the fields: TSDATE is a date, the next four stamps are texts, ID is a
    // number and VALUE a text. These fixed values are checked first, because comparing the two
    // ways alone would also pass if both were wrong alike.
    EXPECT_EQ(once.marks, "DCCCCNC");
    EXPECT_EQ(once.texts[3], "PC 12 SALES");
    // The text "42 items" goes into the number field as 42, its leading digits.
    EXPECT_EQ(once.numbers[5], 42);
    EXPECT_EQ(once.texts[6], "7");
    EXPECT_EQ(once.texts, each.texts);
    EXPECT_EQ(once.numbers, each.numbers);
    EXPECT_EQ(once.marks, each.marks);
    EXPECT_EQ(once.err, each.err);
    EXPECT_NE(once.err.find("Invalid field type '' at record 0"), std::string::npos) << once.err;
    EXPECT_NE(once.err.find("Internal error detected"), std::string::npos) << once.err;
}

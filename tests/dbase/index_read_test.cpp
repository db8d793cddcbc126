// Reading an index written by another program: seeks, steps in key order, duplicates.
#include <gtest/gtest.h>

#include <set>

#include "dbase/index.h"
#include "dbase/table.h"
#include "dbase_test_util.h"

using namespace qor::dbase;

namespace {

// Opens the table and its index together for each test. The checks are EXPECTs because an ASSERT
// returns from its function, which a constructor does not allow; a failed open is reported and the
// test goes on.
struct Signatures {
    Table table;
    Index index;
    Signatures() {
        EXPECT_TRUE(table.open(dbtest::signatureTable().string()).ok());
        EXPECT_TRUE(index.open(dbtest::signatureIndex().string()).ok());
    }
    // The text keeps its padding, so callers compare it with names of 15 characters.
    std::string name() { return table.fieldText(table.fieldByName("NAME")); }
};

}  // namespace

TEST(IndexRead, HeaderOfAnIndexWrittenElsewhere) {
    Signatures sig;
    EXPECT_EQ(sig.index.keyLength(), 15);
    EXPECT_EQ(sig.index.expression(), "NAME");
}

// A seek that misses still moves the index: to the next greater entry, or to the end, where the
// key reads as empty. "PRG0179" is a hit because a shorter key needs to match only the start of an
// entry, and the first such entry is taken.
TEST(IndexRead, Seeks) {
    struct Case {
        const char* key;
        bool found;
        const char* lands;  // key of the entry the index then stands on; "" at the end
    };
    const Case cases[] = {
        {"DUP01.COM      ", true, "DUP01.COM      "},  // first key
        {"PRG01800.EXE   ", true, "PRG01800.EXE   "},  // last key
        {"PRG00777.EXE   ", true, "PRG00777.EXE   "},
        {"PRG00220.EXE   ", true, "PRG00220.EXE   "},  // a key of the root page
        {"PRG00777.EXE", true, "PRG00777.EXE   "},     // partial: a prefix of the key
        {"PRG0179", true, "PRG01790.EXE   "},
        {"DUP41", false, "PRG00001.EXE   "},            // between: the next greater entry
        {"ABC.EXE        ", false, "DUP01.COM      "},  // before every key
        {"PRG01801.EXE   ", false, ""},                 // after every key
        {"ZZZ", false, ""},
        {"PRG00777.EXE   TOOLONG", true, "PRG00777.EXE   "},  // cut to the key length
    };
    // All the seeks share one open index, so each starts where the last one stopped, including at
    // the end, and its result must not depend on that.
    Signatures sig;
    for (const Case& c : cases) {
        Result r = sig.index.seek(c.key);
        EXPECT_EQ(r.ok(), c.found) << c.key << ": " << r.message();
        EXPECT_EQ(r.code(), c.found ? ErrorCode::None : ErrorCode::NotFound) << c.key;
        EXPECT_EQ(sig.index.key(), c.lands) << c.key;
        EXPECT_EQ(sig.index.eof(), std::string(c.lands).empty()) << c.key;
    }
}

TEST(IndexRead, SeekReadsTheRecord) {
    Signatures sig;
    ASSERT_TRUE(seekRecord(sig.index, sig.table, "PRG01234.EXE   ").ok());
    EXPECT_EQ(sig.name(), "PRG01234.EXE   ");
    // SIZE follows from the number in the name: 1000 + 7 * 1234 = 9638. This shows that the table
    // moved to the right record, beyond the name alone.
    EXPECT_EQ(sig.table.fieldLong(sig.table.fieldByName("SIZE")), 1000 + 7 * 1234);
    EXPECT_EQ(sig.table.recordNumber(), sig.index.recordNumber());
    EXPECT_EQ(seekRecord(sig.index, sig.table, "NOPE.EXE       ").code(), ErrorCode::NotFound);
}

TEST(IndexRead, DuplicateKeysStepInRecordOrder) {
    // Indexed by SIZEVAR: variant 0 has method "NS", variant 4 a blank one.
    const char* methods[] = {"NS", "S", "D", "G", ""};
    Signatures sig;
    for (const char* name : {"DUP01.COM      ", "DUP17.COM      ", "DUP40.COM      "}) {
        ASSERT_TRUE(seekRecord(sig.index, sig.table, name).ok()) << name;
        std::vector<std::int32_t> records;
        std::set<int> variants;
        // A default Result is ok, so the loop begins on the record that seekRecord found. It ends
        // when the name changes or the index runs out.
        for (Result r; r.ok() && sig.name() == name; r = nextRecord(sig.index, sig.table)) {
            records.push_back(sig.table.recordNumber());
            int k = sig.table.fieldLong(sig.table.fieldByName("SIZEVAR"));
            variants.insert(k);
            // k indexes methods on the next line, so a value outside 0 to 4 has to end the test
            // here.
            ASSERT_TRUE(k >= 0 && k < 5);
            EXPECT_EQ(dbtest::trimmed(sig.table.fieldText(sig.table.fieldByName("PROGMETHOD"))), methods[k]);
            EXPECT_EQ(sig.table.fieldText(sig.table.fieldByName("DATE")), "19920101");
        }
        EXPECT_EQ(records.size(), 5u) << name;
        EXPECT_EQ(variants.size(), 5u) << name;
        // is_sorted would let equal numbers pass, but the five different variants above rule out
        // the same record coming twice.
        EXPECT_TRUE(std::is_sorted(records.begin(), records.end())) << name;
    }
}

TEST(IndexRead, WalkVisitsEveryRecordOnceInKeyOrder) {
    Signatures sig;
    std::vector<std::pair<std::string, std::int32_t>> entries;
    for (Result r = sig.index.first(); r.ok(); r = sig.index.next())
        entries.emplace_back(sig.index.key(), sig.index.recordNumber());
    EXPECT_TRUE(sig.index.eof());
    // A step taken at the end reports the end again and does not wrap round to the first entry.
    EXPECT_EQ(sig.index.next().code(), ErrorCode::EndOfFile);
    ASSERT_EQ(entries.size(), 2000u);
    // Pairs compare by key and then by record number, so this covers the order within duplicates
    // as well.
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end()));
    // 2000 entries with 2000 different record numbers, the lowest 1 and the highest 2000, leave no
    // room for a gap or a repeat.
    std::set<std::int32_t> records;
    for (const auto& e : entries) records.insert(e.second);
    EXPECT_EQ(records.size(), 2000u);
    EXPECT_EQ(*records.begin(), 1);
    EXPECT_EQ(*records.rbegin(), 2000);
    EXPECT_EQ(entries.front().first, "DUP01.COM      ");
    EXPECT_EQ(entries.back().first, "PRG01800.EXE   ");
}

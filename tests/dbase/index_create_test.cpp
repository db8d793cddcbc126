// Building indexes: what is written here must read back here and through Perl XBase::Index,
// and agree with an index of the same table written by another program.
#include <gtest/gtest.h>

#include <algorithm>

#include "dbase/index.h"
#include "dbase/table.h"
#include "dbase_test_util.h"

using namespace qor::dbase;

namespace {

using Entries = std::vector<std::pair<std::string, std::int32_t>>;

// Prints each entry as key|record, the same form asLines gives, so a test can compare the two
// walks as whole strings.
const char* kPerlWalk = R"(
use strict; use XBase::Index;
my $index = XBase::Index->new($ARGV[0]) or die XBase::Index->errstr;
$index->prepare_select;
while (my ($key, $record) = $index->fetch) { print "$key|$record\n"; }
)";

// find_eq only places the cursor on the key; fetch then runs on into the greater keys, so the loop
// has to stop at the first row whose field differs. The key is given without trailing blanks, as
// the fetched field is compared with it directly.
const char* kPerlFind = R"(
use strict; use XBase;
my ($dbf, $ndx, $field, $key) = @ARGV;
my $table = XBase->new($dbf) or die XBase->errstr;
my $cursor = $table->prepare_select_with_index($ndx, $field) or die $table->errstr;
$cursor->find_eq($key);
while (my @row = $cursor->fetch) { last if $row[0] ne $key; print "$row[0]\n"; }
)";

// Any result that is not ok ends the walk, so an error halfway gives a shorter list, which the
// caller's comparison then catches.
Entries walk(Index& index) {
    Entries entries;
    for (Result r = index.first(); r.ok(); r = index.next()) entries.emplace_back(index.key(), index.recordNumber());
    return entries;
}

// Keys keep their padding: key "K31" in a field 5 wide gives "K31  |1". No entries give an empty
// string, which is what the Perl walk prints for an empty index.
std::string asLines(const Entries& entries) {
    std::string text;
    for (const auto& [key, record] : entries) text += key + "|" + std::to_string(record) + "\n";
    return text;
}

}  // namespace

TEST(IndexCreate, RebuiltSignatureIndexMatchesTheOneWrittenElsewhere) {
    qortest::TempDir dir;
    std::string ours = (dir / "SIG.NDX").string();
    Table table;
    ASSERT_TRUE(table.open(dbtest::signatureTable().string()).ok());
    Index built;
    ASSERT_TRUE(built.create(ours, table, "name").ok());
    // The key was given in lower case; the index reports the field's name in upper case.
    EXPECT_EQ(built.expression(), "NAME");
    Index foreign;
    ASSERT_TRUE(foreign.open(dbtest::signatureIndex().string()).ok());
    Entries expected = walk(foreign);
    // The pairs hold record numbers too, so equal keys must also come in the same order in both
    // indexes. It is an ASSERT because expected is the yardstick for the Perl walk below.
    ASSERT_EQ(walk(built), expected);

    EXPECT_EQ(dbtest::runScript(dir, "perl", "walk.pl", kPerlWalk, {ours}), asLines(expected));
    std::string dbf = dbtest::signatureTable().string();
    // The search through the foreign index comes first and is checked against five literal lines;
    // its output is then the measure for our own index.
    std::string fromForeign = dbtest::runScript(dir, "perl", "find.pl", kPerlFind,
                                                {dbf, dbtest::signatureIndex().string(), "NAME", "DUP07.COM"});
    EXPECT_EQ(fromForeign, "DUP07.COM\nDUP07.COM\nDUP07.COM\nDUP07.COM\nDUP07.COM\n");
    EXPECT_EQ(dbtest::runScript(dir, "perl", "find.pl", kPerlFind, {dbf, ours, "NAME", "DUP07.COM"}), fromForeign);
}

// Tables of one key field: each index must walk in key order (equal keys by record number),
// seek the first record of every key, and read the same through Perl.
TEST(IndexCreate, ShapesOfTreeReadBackHereAndThroughPerl) {
    struct Case {
        int records;
        int width;
        int distinct;  // record i gets key number (i * 7919) % distinct
    };
    const Case cases[] = {
        {0, 10, 1},                       // empty: one empty leaf
        {1, 10, 1},      {26, 15, 26},    // 21 keys fill a leaf: two leaves
        {21, 15, 21},                     // exactly one full leaf
        {22, 15, 22},    {5000, 15, 97},  // three levels, long runs of equal keys across pages
        {300, 100, 300},                  // 4 keys a page: a deep tree
        {1000, 1, 26},                    // 42 keys a page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " records, width " + std::to_string(c.width));
        qortest::TempDir dir;
        std::string dbf = (dir / "KEYS.DBF").string();
        std::string ndx = (dir / "KEYS.NDX").string();
        Table table;
        ASSERT_TRUE(table.create(dbf, {{"KEY", 'C', c.width, 0}, {"ID", 'N', 6, 0}}).ok());
        Entries expected;
        for (int i = 1; i <= c.records; ++i) {
            // 7919 shares no factor with the larger values of distinct, so the keys come out of
            // order yet each number turns up. With distinct 97, record 1 gets 7919 % 97 = 62, and
            // record 98 gets 62 again.
            int n = static_cast<int>((static_cast<long>(i) * 7919) % c.distinct);
            // Number 62 becomes "K922", as 62 * 31 = 1922. The digits are not padded with zeros,
            // so text order differs from number order: "K124" sorts before "K31".
            std::string key =
                c.width == 1 ? std::string(1, static_cast<char>('A' + n % 26)) : "K" + std::to_string(n * 31 % 1000);
            table.blankRecord();
            table.replaceText(1, key);
            table.replaceNumber(2, i);
            ASSERT_TRUE(table.append().ok());
            // Read back from the field rather than taken from key, so that it carries the padding
            // to full width that index.key() returns.
            expected.emplace_back(table.fieldText(1), i);
        }
        // Entries were added in record order and the comparison looks at the key alone, so a
        // stable sort leaves equal keys in rising record order. A plain sort could mix them.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        Index index;
        ASSERT_TRUE(index.create(ndx, table, "KEY").ok());
        // Both files are closed and the index opened again, so the checks below run on what
        // reached the disk.
        ASSERT_TRUE(table.close().ok());
        ASSERT_TRUE(index.close().ok());
        ASSERT_TRUE(index.open(ndx).ok());
        EXPECT_EQ(index.keyLength(), c.width);
        EXPECT_EQ(walk(index), expected);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // Only the first entry of a run of equal keys is sought, because seek must land on the
            // lowest record number of the run.
            if (i > 0 && expected[i].first == expected[i - 1].first) continue;
            ASSERT_TRUE(index.seek(expected[i].first).ok());
            EXPECT_EQ(index.recordNumber(), expected[i].second);
        }
        EXPECT_EQ(dbtest::runScript(dir, "perl", "walk.pl", kPerlWalk, {ndx}), asLines(expected));
        // An empty table has no last key to search for.
        if (!expected.empty()) {
            std::string key = dbtest::trimmed(expected.back().first);
            std::string lines;
            // One line is expected for each record sharing the last key, so a search that stops
            // early at a page boundary fails here.
            for (const auto& e : expected)
                if (dbtest::trimmed(e.first) == key) lines += key + "\n";
            EXPECT_EQ(dbtest::runScript(dir, "perl", "find.pl", kPerlFind, {dbf, ndx, "KEY", key}), lines);
        }
    }
}

TEST(IndexCreate, RefusesKeysThatAreNoCharacterField) {
    qortest::TempDir dir;
    Table table;
    ASSERT_TRUE(table.create((dir / "T.DBF").string(), {{"NUM", 'N', 5, 0}, {"NAME", 'C', 8, 0}}).ok());
    // A numeric field, a name the table lacks, and an expression over a character field: all three
    // are refused alike.
    for (const char* key : {"NUM", "MISSING", "UPPER(NAME)"}) {
        Index index;
        Result r = index.create((dir / "T.NDX").string(), table, key);
        EXPECT_EQ(r.code(), ErrorCode::BadField) << key;
        EXPECT_NE(r.message().find("T.NDX: "), std::string::npos) << r.message();
        EXPECT_FALSE(index.isOpen());
    }
    // Three refused attempts on this path must leave no file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "T.NDX"));
}

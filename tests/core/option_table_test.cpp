// The option table: its rows agree with the range table, finding a row by name or
// abbreviation, and the values and switches a run sets. (The rows themselves are checked
// against the manual page in tests/app/manual_page_test.cpp.)
#include "core/option_codes.h"
#include "core/option_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using qor::core::optionDefinitions;
using qor::core::optionRanges;
using qor::core::OptionTable;
namespace optflag = qor::core::optflag;

// Checks one direction, from the option rows to the range table; the next test checks the way
// back.
TEST(OptionTableRows, EveryRangedRowHasItsRangeAndNoneStartsLocked) {
    const auto& ranges = optionRanges();
    for (const auto& def : optionDefinitions()) {
        SCOPED_TRACE(def.name);
        EXPECT_EQ(def.flags & optflag::Locked, 0);
        if ((def.flags & optflag::Ranged) == 0) continue;
        auto it = std::find_if(ranges.begin(), ranges.end(), [&](const auto& r) { return r.code == def.code; });
        // Must stop the test here, since the next line would otherwise dereference the end
        // iterator.
        ASSERT_NE(it, ranges.end());
        // Strictly less: a range that admits a single value is not allowed.
        EXPECT_LT(it->smallest, it->largest);
    }
}

TEST(OptionTableRows, RangeTableHoldsOnlyRangedOptions) {
    OptionTable table;
    // The count is fixed, so adding or removing a ranged option means changing this number too.
    EXPECT_EQ(optionRanges().size(), 14u);
    for (const auto& range : optionRanges()) {
        // Stays false when no row has the code, so a range left behind by a removed option fails
        // as well as one whose row lacks the Ranged flag.
        bool found = false;
        for (const auto& def : optionDefinitions())
            if (def.code == range.code) found = (def.flags & optflag::Ranged) != 0;
        EXPECT_TRUE(found) << range.code;
    }
}

TEST(OptionTableRows, CodesAreUniqueAndWithinTheSwitchArray) {
    std::set<int> seen;
    for (const auto& def : optionDefinitions()) {
        // insert reports false in second when the code is already there, which names the later of
        // two rows sharing a code.
        EXPECT_TRUE(seen.insert(def.code).second) << def.name;
        EXPECT_GE(def.code, 1);
        EXPECT_LE(def.code, 200);
    }
}

struct FindCase {
    const char* name;
    const char* row;  // nullptr: not found
};

TEST(OptionTableFind, NamesAndAbbreviationsInAnyCase) {
    // An abbreviation is a second exact name, not a prefix: MCA finds ISMCA while MCA2 finds its
    // own row, and HDRLEVELX finds nothing. The name must already be separated from its value, so
    // "OUTDIR:F:\INV" is not found.
    const FindCase cases[] = {
        {"HDRLEVEL", "HDRLEVEL"}, {"HDRL", "HDRLEVEL"},
        {"hdrl", "HDRLEVEL"},     {"OutDir", "OUTDIR"},
        {"OUTD", "OUTDIR"},       {"3270", "3270"},
        {"HLL", "3270"},          {"Z", "ZIP"},
        {"MCA", "ISMCA"},         {"MCA2", "MCA2"},
        {"LOG", "LOG"},           {"", nullptr},
        {"-", nullptr},           {"OUTDIR:F:\\INV", nullptr},
        {"HDRLEVELX", nullptr},
    };
    OptionTable table;
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int row = table.find(c.name);
        if (c.row == nullptr) {
            EXPECT_EQ(row, -1);
        } else {
            // A negative row must not reach definition(), so the test stops here.
            ASSERT_GE(row, 0);
            EXPECT_STREQ(table.definition(row).name, c.row);
        }
    }
}

TEST(OptionTableValues, ReadBackCutTo99Characters) {
    OptionTable table;
    const int row = table.find("BANNER");
    // Of the 150 characters stored, 99 come back, whether the value is read by name or by code.
    table.store(row, std::string(150, 'X'));
    EXPECT_EQ(table.value("BANNER"), std::string(99, 'X'));
    EXPECT_EQ(table.valueOf(qor::opt::BANNER), std::string(99, 'X'));
    EXPECT_TRUE(table.given(qor::opt::BANNER));
}

TEST(OptionTableValues, UnsetHidesTheValueAndClearsTheSwitch) {
    OptionTable table;
    const int row = table.find("OUTDIR");
    EXPECT_EQ(table.value("OUTDIR"), "");
    table.store(row, "F:\\INV");
    // The abbreviation reads the same row that was stored under the full name.
    EXPECT_EQ(table.value("OUTD"), "F:\\INV");
    table.unset(row);
    EXPECT_FALSE(table.isSet(row));
    EXPECT_FALSE(table.given(qor::opt::OUTDIR));
    EXPECT_EQ(table.value("OUTDIR"), "");
}

TEST(OptionTableValues, SwitchArrayFollowsTheSetFlags) {
    OptionTable table;
    table.store(table.find("TOTALS"), "");
    // A setting is recorded twice, as a flag in its row and in the switch array. Clearing drops
    // only the second record, and copySetFlagsToSwitches restores it from the first.
    table.clearSwitches();
    EXPECT_FALSE(table.given(qor::opt::TOTALS));
    table.copySetFlagsToSwitches();
    EXPECT_TRUE(table.given(qor::opt::TOTALS));
    EXPECT_FALSE(table.given(qor::opt::APPEND));
    // Codes outside the array, below or above, must answer false instead of being used as an
    // index.
    EXPECT_FALSE(table.given(-1));
    EXPECT_FALSE(table.given(300));
    EXPECT_EQ(table.value("NOSUCHOPTION"), "");
}

}  // namespace

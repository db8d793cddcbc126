// The rows of core/options.def are complete: a range only where the value is ranged, and one
// line of meaning for --help and the manual.
#include "core/option_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qor::core::OptionDef;
namespace optflag = qor::core::optflag;

TEST(OptionRows, RangesOnlyInRangedRows) {
    for (const OptionDef& option : qor::core::optionDefinitions()) {
        SCOPED_TRACE(option.name);
        if (option.flags & optflag::Ranged) {
            EXPECT_LE(option.smallest, option.largest);
            EXPECT_EQ(std::string(option.kind), "number");
        } else {
            EXPECT_EQ(option.smallest, 0);
            EXPECT_EQ(option.largest, 0);
        }
    }
}

TEST(OptionRows, EveryRowHasOneLineOfMeaning) {
    for (const OptionDef& option : qor::core::optionDefinitions()) {
        const std::string meaning = option.meaning;
        SCOPED_TRACE(option.name);
        EXPECT_FALSE(meaning.empty());
        EXPECT_EQ(meaning.find('\n'), std::string::npos);
        EXPECT_LE(meaning.size(), 80u);
    }
}

}  // namespace

// The AUTORUN value: its tokens and the conditions they select.
#include "autorun/conditions.h"

#include <gtest/gtest.h>

namespace {

using qor::autorun::autorunTokens;
using qor::autorun::selectedConditions;

TEST(AutorunValue, TokensAndTheirConditions) {
    struct Case {
        const char* value;
        std::vector<std::string> tokens;
        // One letter per token that selects a condition, in token order; unmatched tokens add
        // nothing.
        const char* letters;
    };
    // Tokens are cut to five characters, so SPACES still selects S as SPACE, while MAINFRAME
    // becomes MAINF and selects nothing. Runs of commas, blanks and tabs give no empty tokens.
    const Case cases[] = {
        {"S,Y", {"S", "Y"}, "SY"},
        {"SPACES", {"SPACE"}, "S"},
        {"Y,S", {"Y", "S"}, "YS"},  // the evaluation order is fixed elsewhere
        {" DIRS\t,,IDS  CMOS", {"DIRS", "IDS", "CMOS"}, "DIC"},
        {"BIOSX,MAINFRAME", {"BIOSX", "MAINF"}, ""},
        {"MON", {"MON"}, ""},
        {"SS,YY,DAY", {"SS", "YY", "DAY"}, ""},  // neither a word nor a letter alone
        {",,,", {}, ""},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(autorunTokens(c.value), c.tokens);
        EXPECT_EQ(selectedConditions(autorunTokens(c.value)), c.letters);
    }
}

TEST(AutorunValue, OnlyTheFirstTwentyTokensCount) {
    std::string value;
    // X selects no condition, so these twenty use up the limit and the S and Y appended below,
    // tokens 21 and 22, are dropped.
    for (int i = 0; i < 20; ++i) value += "X,";
    EXPECT_EQ(autorunTokens(value + "S,Y").size(), 20u);
    EXPECT_EQ(selectedConditions(autorunTokens(value + "S,Y")), "");
    // The string comparison pins the order of the letters as well as the set.
    EXPECT_EQ(qor::autorun::allConditionLetters(), "CBSMDYI");
}

}  // namespace

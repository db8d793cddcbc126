// Text, number and date utilities.
#include "core/date_utils.h"
#include "core/number_utils.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "utils_test_machine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using namespace qor::core;
using qortest::capture;
using qortest::UtilRun;

// Only the space character counts as a blank: the tab row must come back unchanged from both ends,
// while a text of nothing but spaces shrinks to empty. trimInPlace has to agree with trim on each
// row, so it gets its own copy of the same text.
TEST(UtilsText, TrimsTouchOnlyBlanks) {
    struct Case {
        const char* text;
        const char* start;
        const char* end;
        const char* both;
    };
    const Case cases[] = {
        {"  a b  ", "a b  ", "  a b", "a b"},
        {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},
        {"   ", "", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trimStart(c.text), c.start);
        EXPECT_EQ(trimEnd(c.text), c.end);
        EXPECT_EQ(trim(c.text), c.both);
        std::string inPlace = c.text;
        trimInPlace(inPlace);
        EXPECT_EQ(inPlace, c.both);
    }
}

TEST(UtilsText, LetterCaseTouchesOnlyAsciiLetters) {
    // The hex escape ends at z because z is no hex digit; a letter from a to f in that place would
    // be read as part of the escape.
    EXPECT_EQ(upperCase("a\xe9z_1.exe"), "A\xe9Z_1.EXE");  // the code page's letters stay
    EXPECT_TRUE(caselessEqual("Autoexec.Bat", "AUTOEXEC.BAT"));
    // The two bytes differ by 20h, the same distance as between an ASCII capital and its small
    // letter, so a fold that shifts by 20h without checking for A to Z would call them equal.
    EXPECT_FALSE(caselessEqual("\xe9", "\xc9"));
    EXPECT_FALSE(caselessEqual("ABC", "AB"));
    // Letters fold to lower case for the order, so "_" sorts before them.
    EXPECT_TRUE(caselessLess("_X", "a"));
    EXPECT_TRUE(caselessLess("abc", "ABD"));
    // Texts that differ only in case count as equal in the order, so neither may be less than the
    // other; sorting relies on that.
    EXPECT_FALSE(caselessLess("ABC", "abc"));
    EXPECT_TRUE(caselessLess("AB", "abc"));
}

TEST(UtilsText, RepeatIsCappedAt149) {
    EXPECT_EQ(repeatChar('=', 3), "===");
    EXPECT_EQ(repeatChar('=', 0), "");
    // A negative count gives empty text and must not turn into a huge unsigned length.
    EXPECT_EQ(repeatChar('=', -5), "");
    EXPECT_EQ(repeatChar('-', 500), std::string(149, '-'));
}

TEST(UtilsText, CutOutsideItsRangeIsAnInternalError) {
    UtilRun r;
    r.machine->terminal = true;
    std::string text = "ABCDEF";
    EXPECT_TRUE(cutText(*r.run, text, 3));
    EXPECT_EQ(text, "ABC");
    // 9999 is still accepted, and a length beyond the end of the text changes nothing.
    EXPECT_TRUE(cutText(*r.run, text, 9999));
    EXPECT_EQ(text, "ABC");
    // Both refused lengths, one on each side of the range, run inside a single capture, so the
    // check on the error output sees what the two calls print together.
    auto got = capture([&] {
        EXPECT_FALSE(cutText(*r.run, text, -1));
        std::string other = "X";
        EXPECT_FALSE(cutText(*r.run, other, 10000));
        EXPECT_EQ(other, "");
    });
    // A refused length empties the text: the ABC left by the earlier cuts is gone, not kept.
    EXPECT_EQ(text, "");
    EXPECT_EQ(got.err, "QOR: ERROR 25 - Internal error detected (sub/1201)\n");  // once: same line
}

TEST(UtilsText, SpaceCharacterDefaultsToUnderscore) {
    UtilRun r;
    EXPECT_EQ(blanksForSpaceChars(*r.run, "MY_FILE_A#B"), "MY FILE A#B");
    UtilRun hash;
    hash.set("SPACECHAR", "#");
    // The setting replaces the underscore and does not add to it, so the underscores now stay and
    // only the # becomes a blank.
    EXPECT_EQ(blanksForSpaceChars(*hash.run, "MY_FILE_A#B"), "MY_FILE_A B");
}

TEST(UtilsText, AbbreviationsExpand) {
    struct Case {
        const char* text;
        const char* expanded;
    };
    // Keys depend on case: !d gives Dos but !D gives DATABASE. The text is read once from left to
    // right, so in "!!e" the first "!" takes the second as its unknown key, and the e that follows
    // stays a plain letter.
    const Case cases[] = {
        {"plain", "plain"},
        {"!e", "Exp;anded Mem;ory"},
        {"!v !d !m", "Ver;sion Dos Mem;ory Mod;el"},
        {"!P/!F/!D/!S/!c", "PROGRAMS/FILES/DATABASE/SPREADSHEET DATA/command"},
        {"a!xb", "axb"},   // unknown key: the "!" goes, the character stays
        {"end!", "end!"},  // a "!" at the very end stays
        {"!!e", "!e"},
    };
    for (const Case& c : cases) EXPECT_EQ(expandAbbreviations(c.text), c.expanded) << c.text;
    // Twenty times the 16 characters of "SPREADSHEET DATA" would make 320, so the result has to
    // stop at 149, in the middle of a word.
    std::string many;
    for (int i = 0; i < 20; ++i) many += "!S";
    EXPECT_EQ(expandAbbreviations(many).size(), 149u);
}

TEST(UtilsText, FieldsJoinByMashchar) {
    struct Case {
        const char* mashchar;  // nullptr: not given
        const char* joined;
    };
    // "C" is a form of its own, with quotes around each field and commas between; otherwise the
    // first character is the separator and the rest is ignored, as "|X" shows.
    const Case cases[] = {
        {nullptr, "a^b^c"},
        {"C", "\"a\",\"b\",\"c\""},
        {";", "a;b;c"},
        {"|X", "a|b|c"},
    };
    for (const Case& c : cases) {
        UtilRun r;
        if (c.mashchar) r.set("MASHCHAR", c.mashchar);
        EXPECT_EQ(joinFields(*r.run, {"a", "b", "c"}), c.joined);
        // No fields give empty text in each form, without a stray separator or pair of quotes.
        EXPECT_EQ(joinFields(*r.run, {}), "");
    }
}

TEST(UtilsText, FlagWordsBitsAndChecksum) {
    EXPECT_STREQ(onOff(true), "ON");
    EXPECT_STREQ(onOff(false), "OFF");
    EXPECT_STREQ(yesNo(true), "YES");
    EXPECT_STREQ(yesNo(false), "NO");
    // The sum of the character codes: 65 + 66 = 131.
    EXPECT_EQ(checksum("AB"), 131u);
    // The byte must count as 255; added as a signed char it would be -1.
    EXPECT_EQ(checksum("\xff"), 255u);
    UtilRun r;
    r.machine->terminal = true;
    EXPECT_EQ(bitOf(*r.run, 0x8001, 0), 1);
    EXPECT_EQ(bitOf(*r.run, 0x8001, 1), 0);
    EXPECT_EQ(bitOf(*r.run, 0x8001, 15), 1);
    // Bit 16 is set in this value, yet the answer is 0: positions past 15 are refused, whatever
    // the value holds.
    auto got = capture([&] { EXPECT_EQ(bitOf(*r.run, 0xFFFFFFFF, 16), 0); });
    EXPECT_EQ(got.err, "QOR: ERROR 25 - Internal error detected (sub/1202)\n");
}

TEST(UtilsNumbers, GroupedDecimalIncludingByteCountsAbove4GiB) {
    struct Case {
        std::int64_t number;
        const char* text;
    };
    // The lowest 64-bit number has no positive counterpart in its type, so a conversion that
    // simply negates the number first would overflow on the last row.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {-1234, "-1,234"},
        {5000000000LL, "5,000,000,000"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) EXPECT_EQ(groupedDecimal(c.number), c.text);
}

TEST(UtilsNumbers, FixedForms) {
    EXPECT_EQ(decimal(-42), "-42");
    EXPECT_EQ(hex16(0x1A), "001A");
    EXPECT_EQ(hex32(0xABCDEF12u), "ABCDEF12");
    // Unlike hex16, which fills up to four digits, hex32 adds no leading zeros.
    EXPECT_EQ(hex32(0x1Au), "1A");
    EXPECT_EQ(rightAligned("ab", 5), "   ab");
    EXPECT_EQ(rightAligned("abcdef", 3), "abcdef");
    EXPECT_EQ(zeroPadded(42, 5), "00042");
    // The sign counts toward the width and comes before the zeros: "-0042" is five characters.
    EXPECT_EQ(zeroPadded(-42, 5), "-0042");
    EXPECT_EQ(zeroPadded(123456, 3), "123456");
    EXPECT_EQ(versionNumber(6, 20), "6.20");
    // The minor number always takes two digits, which keeps 3.03 apart from 3.30.
    EXPECT_EQ(versionNumber(3, 3), "3.03");
}

TEST(UtilsNumbers, ParseNumberForms) {
    struct Case {
        const char* text;
        double value;
    };
    // A leading 0 means octal, so "017" is 1 * 8 + 7 = 15, and "08" stops at the 8, which is no
    // octal digit, leaving 0. Reading ends at the first character that does not fit, and text
    // without a usable number gives 0.
    const Case cases[] = {
        {"42", 42},   {" \t\n-17", -17},  {"+5", 5},     {"0x1F", 31}, {"0X1f", 31}, {"017", 15}, {"08", 0},
        {"1.5", 1.5}, {"  -2.25", -2.25}, {"12abc", 12}, {"abc", 0},   {"", 0},      {"-", 0},    {"0x", 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(parseNumber(c.text), c.value) << c.text;
    EXPECT_EQ(parseWholeNumber("7.9"), 7);
    EXPECT_EQ(parseWholeNumber("-0x10"), -16);
    EXPECT_EQ(parseWholeNumber("1e300.0"), 0);  // out of range: no undefined conversion
    // Exactly the lower limit, so the range check that turns 1e300 into 0 must still let it
    // through.
    EXPECT_EQ(parseWholeNumber("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
}

TEST(UtilsDates, DatabaseDateKeepsTheCentury) {
    EXPECT_EQ(databaseDate(qor::platform::DateTime{1993, 3, 1, 0, 0, 0, 1}), "19930301");
    EXPECT_EQ(databaseDate(qor::platform::DateTime{2026, 12, 20, 0, 0, 0, 0}), "20261220");
    UtilRun r;
    EXPECT_EQ(databaseDate(*r.run), "19930301");
}

TEST(UtilsDates, DateTimeHeaderDateAndUserLine) {
    // The last member is the weekday, with 0 for Sunday. The day of the month is filled with a
    // blank, the time with zeros.
    EXPECT_EQ(dateTimeText(qor::platform::DateTime{1993, 3, 1, 13, 45, 7, 1}), "Mon Mar  1 13:45:07 1993");
    EXPECT_EQ(dateTimeText(qor::platform::DateTime{2026, 12, 20, 9, 5, 0, 0}), "Sun Dec 20 09:05:00 2026");
    UtilRun r;
    EXPECT_EQ(headerDate(*r.run, ""), "Mon Mar  1 13:45:07 1993");
    EXPECT_EQ(headerDate(*r.run, "1"), "Mon Mar  1 13:45:07 1993");
    EXPECT_EQ(headerDate(*r.run, "2"), "UNKNOWN DATE FMT");
    // Unset names leave their places empty, but the labels and the blanks between them stay.
    EXPECT_EQ(userLine(*r.run), "User:    Computer ID: ");
    r.set("USERNAME", "ANN");
    r.set("COMPUTERID", "PC42");
    EXPECT_EQ(userLine(*r.run), "User: ANN   Computer ID: PC42");
}

}  // namespace

// The [keyboard] keys value: characters as they stand, escapes for the rest.
#include "platform/sim/machine_profile.h"
#include "support/sim_pc.h"

#include <gtest/gtest.h>

namespace {

using namespace qor::platform;
using qor::platform::sim::decodeKeys;

// Checks how the text of the keys value becomes key codes, with malformed escapes refused, and
// which moment a clock without a date shows.
TEST(ProfileKeys, EscapesGiveTheirKeys) {
    struct Case {
        const char* text;
        std::vector<int> keys;
    };
    // The decoder sees single backslashes. \x00 is a real key 0 and does not end the list.
    const Case cases[] = {
        {"", {}},
        {"Ab 1", {'A', 'b', ' ', '1'}},
        {"\\t\\r\\e", {key::Tab, key::Enter, key::Escape}},
        {"\\x17\\x08\\x3b\\x00", {0x17, 0x08, ';', 0}},
        {"C:\\\\DOS", {'C', ':', '\\', 'D', 'O', 'S'}},
        {"\\xe9", {0xE9}},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeKeys(c.text), c.keys) << c.text;
}

TEST(ProfileKeys, MalformedEscapesAreRefused) {
    // The last case starts well, yet the whole value is refused: no partial list comes back.
    for (const char* bad : {"\\", "\\q", "\\x", "\\x4", "\\xG0", "ok\\x1"}) EXPECT_FALSE(decodeKeys(bad)) << bad;
}

TEST(ProfileClock, ATimeAloneStandsOnTheFirstDayOf1980) {
    qortest::TempDir dir;
    const DateTime t = qortest::profileMachine("[clock]\ntime = 23:59\n", dir)->dos().now();
    // Weekdays count from Sunday as 0.
    EXPECT_EQ(std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second, t.weekday),
              std::make_tuple(1980, 1, 1, 23, 59, 0, 2));  // a Tuesday
}

}  // namespace

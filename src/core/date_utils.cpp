// Date and time texts.
#include "core/date_utils.h"

#include "core/option_codes.h"
#include "core/option_table.h"
#include "core/run.h"

#include <array>
#include <cstdio>

namespace qor::core {
namespace {

constexpr std::array<const char*, 7> weekdays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Keeps a field inside its range so that a damaged clock reading never leaves the table.
int within(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

}  // namespace

std::string timeStamp(const platform::DateTime& when) {
    char text[128];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d  ", within(when.month, 0, 99),
                  within(when.day, 0, 99), ((when.year % 100) + 100) % 100, within(when.hour, 0, 99),
                  within(when.minute, 0, 99), within(when.second, 0, 99));
    return text;
}

std::string timeStamp(Run& run) { return timeStamp(run.machine.dos().now()); }

std::string databaseDate(const platform::DateTime& when) {
    char text[128];
    std::snprintf(text, sizeof text, "%04d%02d%02d", within(when.year, 0, 9999), within(when.month, 0, 99),
                  within(when.day, 0, 99));
    return text;
}

std::string databaseDate(Run& run) { return databaseDate(run.machine.dos().now()); }

std::string dateTimeText(const platform::DateTime& when) {
    char text[128];
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d",
                  weekdays[static_cast<std::size_t>(within(when.weekday, 0, 6))],
                  months[static_cast<std::size_t>(within(when.month, 1, 12) - 1)], within(when.day, 0, 99),
                  within(when.hour, 0, 99), within(when.minute, 0, 99), within(when.second, 0, 99),
                  within(when.year, 0, 9999));
    return text;
}

std::string dateTimeText(Run& run) { return dateTimeText(run.machine.dos().now()); }

std::string headerDate(Run& run, std::string_view format) {
    if (format.empty() || format == "1") return dateTimeText(run);
    return "UNKNOWN DATE FMT";
}

std::string userLine(const Run& run) {
    return "User: " + optionValue(run, opt::USERNAME) + "   Computer ID: " + optionValue(run, opt::COMPUTERID);
}

}  // namespace qor::core

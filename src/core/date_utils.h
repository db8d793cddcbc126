// Date and time texts of the logs, the database stamps and the report headers.
#pragma once

#include "platform/machine.h"

#include <string>
#include <string_view>

namespace qor {
struct Run;
}

namespace qor::core {

// "MM/DD/YY HH:MM:SS  " (19 characters).
std::string timeStamp(const platform::DateTime& when);
std::string timeStamp(Run& run);

// "YYYYMMDD" with the real four-digit year (8 characters).
std::string databaseDate(const platform::DateTime& when);
std::string databaseDate(Run& run);

// "Sun Dec 20 19:52:29 2026" (24 characters, no line feed).
std::string dateTimeText(const platform::DateTime& when);
std::string dateTimeText(Run& run);

// The date and time text when the HDRDATEFMT value is empty or "1", else "UNKNOWN DATE FMT".
std::string headerDate(Run& run, std::string_view format);

// "User: " + USERNAME + "   Computer ID: " + COMPUTERID.
std::string userLine(const Run& run);

}  // namespace qor::core

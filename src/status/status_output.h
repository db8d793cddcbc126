// Where the status capture writes its report lines and trace lines.
#pragma once

#include <string>
#include <string_view>

namespace qor {
struct Run;
}

namespace qor::status {

// Writes the text, then `newlines` line ends through the paging newline.
void printText(Run& run, std::string_view text, int newlines = 1);
// The report header shared by all printed reports.
void printHeader(Run& run, std::string_view title);
// A trace line when the DEBUG option holds the letter.
void traceLetter(Run& run, char letter, std::string_view text);
bool debugHas(const Run& run, char letter);
// A trace line whatever the DEBUG letters (SHOWINT).
void traceText(Run& run, std::string_view text);

// printf-style formatting into a std::string (formats are always the program's own).
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace qor::status

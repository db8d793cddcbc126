/*
 * Splits program output into lines and builds the expected report lines to compare them with.
 */
#include "support/screen.h"

#include <cstdio>

namespace qortest {

// Blank lines in between are kept: "a\r\n\nb" gives "a", "" and "b".
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
        start = end + 1;
    }
    return out;
}

// The format must take exactly two strings, which is why numbers come in as text. Results beyond
// 399 characters are cut.
std::string fmt(const char* format, const std::string& a, const std::string& b) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format, a.c_str(), b.c_str());
    return buffer;
}

std::string textLine(const std::string& description, const std::string& value) {
    // Descriptions are right-aligned to 35 columns and values padded to 30; longer ones are not
    // shortened.
    return fmt("%35s :  %-30s", description, value) + "\n";
}

std::string numberLine(const std::string& description, long value) {
    return fmt("%35s :  %s", description, std::to_string(value)) + "\n";
}

std::string heading(const std::string& title) {
    return "\n\n" + std::string(79, '=') + "\n" + title + "\n" + std::string(79, '-') + "\n";
}

}  // namespace qortest

/*
 * Builds the report lines that the tests expect, so that the column layout is kept in one place.
 * Text values are padded to 30 columns, numbers are not, and a test must use the matching builder.
 */
#include "network_test_run.h"

#include <cstdio>

namespace qortest {

namespace {

std::string formatted(const char* format, const std::string& a, const std::string& b) {
    // A line longer than 399 characters would be cut here without notice.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format, a.c_str(), b.c_str());
    return buffer;
}

}  // namespace

std::string textLine(const std::string& description, const std::string& value) {
    return formatted("%35s :  %-30s", description, value) + "\n";
}

std::string numberLine(const std::string& description, long value) {
    return formatted("%35s :  %s", description, std::to_string(value)) + "\n";
}

std::string heading(const std::string& title) {
    return "\n\n" + std::string(79, '=') + "\n" + title + "\n" + std::string(79, '-') + "\n";
}

}  // namespace qortest

// What a run shows, taken apart: its lines, and the lines of the status report's layout.
#pragma once

#include <string>
#include <vector>

namespace qortest {

// The lines of a text, each without its end (CR LF or LF); no empty line after the last end.
std::vector<std::string> linesOf(const std::string& text);

// A line of a printf layout with two texts.
std::string fmt(const char* format, const std::string& a, const std::string& b);

// Report lines in the status report's layout: a text item, a number item, and the level-1
// header before a section.
std::string textLine(const std::string& description, const std::string& value);
std::string numberLine(const std::string& description, long value);
std::string heading(const std::string& title);

}  // namespace qortest

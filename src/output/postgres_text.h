// Texts as the COPY text format of PostgreSQL carries them (the spool files use it too).
#pragma once

#include <string>
#include <string_view>

namespace qor::output {

// Appends `text` in the COPY text format: backslash, tab, line feed and carriage return
// escaped, NUL bytes (which no database text holds) dropped.
void appendCopyEscaped(std::string& out, std::string_view text);

// The text of a COPY field (the escapes undone).
std::string copyUnescaped(std::string_view field);

}  // namespace qor::output

// Texts as a PostgreSQL database in UTF-8 takes them, and as its COPY text format carries
// them.
#pragma once

#include <string>
#include <string_view>

namespace qor::output {

// A text that is valid UTF-8 as it stands; any other is read as code page 437, the DOS
// screen's, byte by byte. NUL bytes, which no database text holds, are dropped.
std::string utf8Text(std::string_view bytes);

// Appends `text` in the COPY text format: backslash, tab, line feed and carriage return
// escaped.
void appendCopyEscaped(std::string& out, std::string_view text);

// The text of a COPY field (the escapes undone).
std::string copyUnescaped(std::string_view field);

}  // namespace qor::output

// Texts made valid UTF-8 for JSON strings: the DOS code page of a simulated PC, or the host's
// own bytes with what is not UTF-8 escaped so that it can be undone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qor::output {

// Where a byte that is not part of valid UTF-8 goes: U+10FE00 plus the byte (U+10FE80 to
// U+10FEFF, private-use code points at the very end of Unicode that no text in use needs).
inline constexpr char32_t EscapedByteBase = 0x10FE00;

// A DOS text (code page 437) in UTF-8. Bytes below 80h are ASCII and stay as they are.
std::string utf8FromCp437(std::string_view text);

// Host bytes in UTF-8: well-formed UTF-8 stays as it is; each byte of anything else becomes
// the code point EscapedByteBase + byte. A well-formed sequence that itself stands for one of
// those 128 code points is escaped byte by byte too, so that the escape can always be undone.
std::string utf8FromHostBytes(std::string_view bytes);

// Undoes utf8FromHostBytes: every code point U+10FE80 to U+10FEFF becomes its byte again.
std::string hostBytesFromUtf8(std::string_view text);

}  // namespace qor::output

/*
 * Converts text between host bytes, code page 437 and UTF-8. Code page text maps byte by byte
 * through a fixed table; host bytes keep their well-formed UTF-8 and have the rest turned into
 * code points of a reserved range, from which hostBytesFromUtf8 restores them. Both host
 * directions share decodeAt and the bounds of that range, so they must change together.
 */
#include "output/jsonl_text.h"

#include <array>

namespace qor::output {
namespace {

// Code page 437, bytes 80h to FFh.
constexpr std::array<char16_t, 128> Cp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The range starts at 80h because decodeAt accepts every byte below that on its own, so none of
// those is ever escaped. It must hold no surrogates: decodeAt refuses them, and the bytes could
// not be restored.
constexpr char32_t FirstEscaped = EscapedByteBase + 0x80;
constexpr char32_t LastEscaped = EscapedByteBase + 0xFF;

// Surrogates and values above U+10FFFF are not checked for here, so callers must not pass them.
void appendUtf8(std::string& out, char32_t c) {
    const auto byte = [&out](char32_t v) { out.push_back(static_cast<char>(static_cast<unsigned char>(v))); };
    if (c < 0x80) {
        byte(c);
    } else if (c < 0x800) {
        byte(0xC0 | (c >> 6));
        byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        byte(0xE0 | (c >> 12));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    } else {
        byte(0xF0 | (c >> 18));
        byte(0x80 | ((c >> 12) & 0x3F));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
}

struct Decoded {
    char32_t code = 0;
    std::size_t length = 0;  // 0: no well-formed sequence starts here
};

// The well-formed UTF-8 sequence at `at` (no overlong forms, no surrogates, nothing above
// U+10FFFF).
Decoded decodeAt(std::string_view s, std::size_t at) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[at + i]); };
    const unsigned char lead = b(0);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    // C0h and C1h could only start overlong forms, and F5h and above only values past U+10FFFF, so
    // none of them is taken as a lead byte.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1Fu, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0Fu, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07u, least = 0x10000;
    else
        return {};
    // Must come before the loop, which would otherwise read past the end when a sequence is cut
    // short.
    if (at + length > s.size()) return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((b(i) & 0xC0) != 0x80) return {};
        code = code << 6 | (b(i) & 0x3Fu);
    }
    // E0h 80h AFh gets through the loop with code 2Fh, which is below the 800h a three-byte form
    // must reach, so it is refused.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
    return {code, length};
}

}  // namespace

std::string utf8FromCp437(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a high byte would be negative and pass as ASCII. Byte 82h takes
        // index 2, U+00E9, written as C3h A9h.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out.push_back(c);
        else
            appendUtf8(out, Cp437High[byte - 0x80u]);
    }
    return out;
}

std::string utf8FromHostBytes(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const Decoded d = decodeAt(bytes, at);
        // A code point of the range that is already in the input is escaped as well; left alone,
        // it would come back as a single byte.
        if (d.length != 0 && (d.code < FirstEscaped || d.code > LastEscaped)) {
            out.append(bytes, at, d.length);
            at += d.length;
            continue;
        }
        // not UTF-8, or a code point of the escape itself: each byte of it escaped
        const std::size_t length = d.length != 0 ? d.length : 1;
        for (std::size_t i = 0; i < length; ++i)
            appendUtf8(out, EscapedByteBase + static_cast<unsigned char>(bytes[at + i]));
        at += length;
    }
    return out;
}

std::string hostBytesFromUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Decoded d = decodeAt(text, at);
        if (d.length == 0) {
            // A malformed byte is copied unchanged, and the step of one keeps the loop moving.
            out.push_back(text[at++]);
            continue;
        }
        if (d.code >= FirstEscaped && d.code <= LastEscaped)
            out.push_back(static_cast<char>(d.code - EscapedByteBase));
        else
            out.append(text, at, d.length);
        at += d.length;
    }
    return out;
}

}  // namespace qor::output

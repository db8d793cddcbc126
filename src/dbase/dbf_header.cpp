/*
 * Turns the header bytes of a .DBF file into a DbfLayout and back. To read a file, decodeFileFacts
 * comes first, because decodeFields compares its widths with the record length found there and
 * checkRecordCount tests the count stored there. To create one, layoutFields checks the wanted
 * fields and works out the lengths, and encodeHeader then writes that layout as bytes. Failed
 * checks come back as a Result whose message starts with the path, and the layout may then be
 * partly filled.
 */
#include "dbase/dbf_header.h"

#include "platform/letter_case.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace qor::dbase {

namespace {

constexpr int kMaxFields = 255;
constexpr int kMaxRecordLength = 65535;

// The widths and the creatable flag bind only files being created. Reading uses the table just to
// tell whether a type is known.
struct TypeRule {
    char type;
    int minWidth;
    int maxWidth;
    bool creatable;
};

// Field types this library reads; F and M are read as N and C.
constexpr TypeRule kTypeRules[] = {
    {'C', 1, 254, true}, {'N', 1, 32, true},  {'D', 8, 8, true},
    {'L', 1, 1, false},  {'F', 1, 32, false}, {'M', 1, 254, false},
};

// The table holds capitals only, so callers fold the letter to upper case first. An unknown type
// gives null.
const TypeRule* ruleFor(char type) {
    for (const TypeRule& rule : kTypeRules)
        if (rule.type == type) return &rule;
    return nullptr;
}

Result headerError(const std::string& path, const std::string& what) {
    return {ErrorCode::BadHeader, path + ": " + what};
}

// A byte that cannot be printed is shown in hex, so 05 appears as "05h" and the error message
// stays readable.
std::string printableType(char type) {
    unsigned char c = static_cast<unsigned char>(type);
    if (c >= 0x20 && c < 0x7F) return std::string(1, type);
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", c);
    return text;
}

bool validName(const std::string& name) {
    // Ten characters leave at least one zero byte in the 11-byte name slot. The empty name needs
    // its own test because all_of is true for an empty range.
    if (name.empty() || name.size() > 10) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return c == '_' || std::isalnum(static_cast<unsigned char>(c)); });
}

// Needs at least 18 readable bytes at d. The offset stays 0 here, and decodeFields sets it.
FieldInfo decodeDescriptor(const unsigned char* d) {
    FieldInfo field;
    const char* name = reinterpret_cast<const char*>(d);
    // The limit of 11 keeps a name with no zero byte from running on into the type at byte 11.
    field.name.assign(name, strnlen(name, 11));
    while (!field.name.empty() && field.name.back() == ' ') field.name.pop_back();
    field.type = platform::upperLetter(static_cast<char>(d[11]));
    field.width = d[16];
    field.decimals = d[17];
    return field;
}

}  // namespace

std::uint32_t readU32(const unsigned char* b) {
    // Each byte is widened before its shift, so a high bit in b[3] cannot overflow a signed int.
    // The bytes 01 02 00 00 give 513 whatever the byte order of the machine.
    return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
}
std::uint16_t readU16(const unsigned char* b) { return static_cast<std::uint16_t>(b[0] | (b[1] << 8)); }
void putU32(unsigned char* b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}
void putU16(unsigned char* b, std::uint16_t v) {
    b[0] = static_cast<unsigned char>(v);
    b[1] = static_cast<unsigned char>(v >> 8);
}

Result decodeFileFacts(const unsigned char* facts, std::int64_t fileSize, const std::string& path, DbfLayout& layout) {
    if (facts[0] != 0x03 && facts[0] != 0x83) {
        char text[64];
        std::snprintf(text, sizeof text, "not a dBASE III data file (version byte %02Xh)", facts[0]);
        return headerError(path, text);
    }
    layout.headerLength = readU16(facts + 8);
    layout.recordLength = readU16(facts + 10);
    std::uint32_t count = readU32(facts + kCountOffset);
    // The smallest header has the file facts, one field and the terminator: 32 + 32 + 1 = 65
    // bytes.
    int smallest = static_cast<int>(kFileFactsSize + kDescriptorSize + 1);
    if (layout.headerLength < smallest || layout.headerLength > fileSize)
        return headerError(path, "header length " + std::to_string(layout.headerLength) + " does not fit the file (" +
                                     std::to_string(fileSize) + " bytes)");
    // A record has at least the deletion flag and one byte of data.
    if (layout.recordLength < 2)
        return headerError(path, "record length " + std::to_string(layout.recordLength) + " is too short");
    layout.countInHeader = count;
    return {};
}

Result checkRecordCount(std::int64_t fileSize, const std::string& path, DbfLayout& layout) {
    std::uint32_t count = layout.countInHeader;
    // Worked out in 64 bits, since a 32-bit count times a 16-bit length can exceed 32 bits. A
    // header of 65 bytes and 3 records of 11 need 98 bytes; a longer file is accepted too.
    std::int64_t needed = layout.headerLength + static_cast<std::int64_t>(count) * layout.recordLength;
    // The first test keeps the cast to a signed 32-bit count below from turning negative.
    if (count > 0x7FFFFFFFu || needed > fileSize)
        return headerError(path, "record count " + std::to_string(count) + " runs past the end of the file (" +
                                     std::to_string(fileSize) + " bytes)");
    layout.recordCount = static_cast<std::int32_t>(count);
    return {};
}

Result decodeFields(const std::vector<unsigned char>& header, const std::string& path, DbfLayout& layout) {
    layout.fields.clear();
    std::size_t at = kFileFactsSize;
    // Byte 0 of a record is the deletion flag, so fields start at 1. Widths 10 and 5 get the
    // offsets 1 and 11 and end at 16, which must equal the record length.
    int offset = 1;
    while (true) {
        if (at >= header.size())
            return headerError(path, "field descriptions run past the header length " + std::to_string(header.size()));
        // Look for the terminator before asking for a whole descriptor, because it may be the last
        // byte of the header with fewer than 32 bytes left.
        if (header[at] == static_cast<unsigned char>(kHeaderEnd)) break;
        if (at + kDescriptorSize > header.size())
            return headerError(path, "field descriptions run past the header length " + std::to_string(header.size()));
        FieldInfo field = decodeDescriptor(header.data() + at);
        const TypeRule* rule = ruleFor(field.type);
        std::string which = "field " + std::to_string(layout.fields.size() + 1) + " (" + field.name + ")";
        if (!rule) return headerError(path, which + " has the unknown type " + printableType(field.type));
        if (field.width < 1) return headerError(path, which + " has width 0");
        field.offset = offset;
        offset += field.width;
        layout.fields.push_back(std::move(field));
        at += kDescriptorSize;
    }
    if (layout.fields.empty()) return headerError(path, "the file describes no fields");
    if (offset != layout.recordLength)
        return headerError(path, "record length " + std::to_string(layout.recordLength) +
                                     " does not match its fields (" + std::to_string(offset) + ")");
    return {};
}

// The specs are not changed: upper case, the D width and cleared decimals go into the FieldInfo
// copies. A field's offset is the sum of the widths before it plus 1.
Result layoutFields(const std::vector<FieldSpec>& specs, const std::string& path, DbfLayout& layout) {
    auto fieldError = [&](const std::string& what) { return Result(ErrorCode::BadField, path + ": " + what); };
    if (specs.empty() || static_cast<int>(specs.size()) > kMaxFields)
        return fieldError("a data file needs 1 to " + std::to_string(kMaxFields) + " fields, not " +
                          std::to_string(specs.size()));
    layout.fields.clear();
    int offset = 1;
    for (const FieldSpec& spec : specs) {
        FieldInfo field{platform::upperAscii(spec.name), platform::upperLetter(spec.type), spec.width, spec.decimals,
                        offset};
        const TypeRule* rule = ruleFor(field.type);
        if (!validName(field.name)) return fieldError("invalid field name '" + spec.name + "'");
        // Both names are already in upper case, so "Id" and "ID" count as the same field.
        for (const FieldInfo& other : layout.fields)
            if (other.name == field.name) return fieldError("field " + field.name + " is defined twice");
        if (!rule || !rule->creatable)
            return fieldError("field " + field.name + " has the type " + printableType(spec.type) + ", not C, N or D");
        // These two corrections come before the range checks, so a D field passes whatever width
        // was asked for, and decimals given for C or D are dropped without an error.
        if (field.type == 'D') field.width = 8;
        if (field.type != 'N') field.decimals = 0;
        if (field.width < rule->minWidth || field.width > rule->maxWidth)
            return fieldError("field " + field.name + " has width " + std::to_string(spec.width) + " outside " +
                              std::to_string(rule->minWidth) + "-" + std::to_string(rule->maxWidth));
        // Two positions must remain besides the decimals, so width 5 allows up to 3 and widths 1
        // and 2 allow none.
        if (field.decimals < 0 || (field.decimals > 0 && field.decimals > field.width - 2))
            return fieldError("field " + field.name + " has " + std::to_string(spec.decimals) + " decimals for width " +
                              std::to_string(field.width));
        offset += field.width;
        layout.fields.push_back(std::move(field));
    }
    if (offset > kMaxRecordLength) return fieldError("record length " + std::to_string(offset) + " is too long");
    layout.recordLength = offset;
    // Two fields give 32 + 64 + 1 = 97. The most fields, 255, give 8193, which still fits the
    // 16-bit place in the header.
    layout.headerLength = static_cast<int>(kFileFactsSize + kDescriptorSize * layout.fields.size() + 1);
    layout.recordCount = 0;
    return {};
}

void encodeUpdate(unsigned char* bytes, Date updated, std::int32_t recordCount) {
    // The year is stored as one byte counted from 1900: 2024 becomes 124, and years outside 1900
    // to 2155 take the nearer limit.
    bytes[0] = static_cast<unsigned char>(std::clamp(updated.year - 1900, 0, 255));
    bytes[1] = static_cast<unsigned char>(updated.month);
    bytes[2] = static_cast<unsigned char>(updated.day);
    putU32(bytes + 3, static_cast<std::uint32_t>(recordCount));
}

// The layout must come from layoutFields or agree with it: headerLength sets the size of the
// buffer, and the loop writes one descriptor per field without checking for room. The zero fill
// also pads the names and the unused bytes.
std::vector<unsigned char> encodeHeader(const DbfLayout& layout, Date updated) {
    std::vector<unsigned char> header(static_cast<std::size_t>(layout.headerLength), 0);  // 16 bits
    header[0] = 0x03;
    // encodeUpdate starts at byte 1, so its count at + 3 lands at kCountOffset, where
    // decodeFileFacts reads it.
    encodeUpdate(header.data() + 1, updated, layout.recordCount);
    putU16(header.data() + 8, static_cast<std::uint16_t>(layout.headerLength));
    putU16(header.data() + 10, static_cast<std::uint16_t>(layout.recordLength));
    std::size_t at = kFileFactsSize;
    for (const FieldInfo& field : layout.fields) {
        unsigned char* d = header.data() + at;
        // NOLINTNEXTLINE(bugprone-not-null-terminated-result): at most 10 characters into the zero-filled 11-byte slot
        std::memcpy(d, field.name.data(), field.name.size());
        d[11] = static_cast<unsigned char>(field.type);
        d[16] = static_cast<unsigned char>(field.width);
        d[17] = static_cast<unsigned char>(field.decimals);
        at += kDescriptorSize;
    }
    // After the last field, at is headerLength - 1, so the terminator is the final byte.
    header[at] = static_cast<unsigned char>(kHeaderEnd);
    return header;
}

}  // namespace qor::dbase

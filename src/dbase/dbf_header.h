// The header of a .DBF file: 32 bytes of file facts, one 32-byte descriptor per field, a 0Dh
// terminator. Decoding checks every number against the file it came from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbase/field.h"
#include "dbase/result.h"
#include "dbase/table.h"

namespace qor::dbase {

inline constexpr std::size_t kFileFactsSize = 32;
inline constexpr std::size_t kDescriptorSize = 32;
inline constexpr char kHeaderEnd = 0x0D;
inline constexpr char kFileEnd = 0x1A;
inline constexpr std::size_t kCountOffset = 4;  // record count, 4 bytes little-endian

struct DbfLayout {
    std::vector<FieldInfo> fields;
    int headerLength = 0;
    int recordLength = 0;
    std::int32_t recordCount = 0;
    std::uint32_t countInHeader = 0;  // as read, before it is checked
};

std::uint32_t readU32(const unsigned char* bytes);
std::uint16_t readU16(const unsigned char* bytes);
void putU32(unsigned char* bytes, std::uint32_t value);
void putU16(unsigned char* bytes, std::uint16_t value);

// The header length, record length and record count from the first 32 bytes; the header
// length is checked against the file's size. Messages name the file.
Result decodeFileFacts(const unsigned char* facts, std::int64_t fileSize, const std::string& path, DbfLayout& layout);
// Fields from the whole header (headerLength bytes), then the record length and count checks.
Result decodeFields(const std::vector<unsigned char>& header, const std::string& path, DbfLayout& layout);

// Whether the records the header counts lie within the file; sets recordCount.
Result checkRecordCount(std::int64_t fileSize, const std::string& path, DbfLayout& layout);

// Checks the descriptions of a file to create and lays out the fields.
Result layoutFields(const std::vector<FieldSpec>& specs, const std::string& path, DbfLayout& layout);
std::vector<unsigned char> encodeHeader(const DbfLayout& layout, Date updated);
// The 7 bytes from offset 1: date of last update and record count.
void encodeUpdate(unsigned char* bytes, Date updated, std::int32_t recordCount);

}  // namespace qor::dbase

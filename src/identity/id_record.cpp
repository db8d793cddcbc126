/*
 * Reads and writes fixed-width texts inside the raw record bytes, with widths clamped at the
 * record's end. An offset past the end reads as empty and stores nothing.
 */
#include "identity/id_record.h"

#include <algorithm>
#include <cstring>

namespace qor::identity::idrecord {

std::string text(const IdRecord& record, std::size_t offset, std::size_t width) {
    if (offset >= record.size()) return "";
    width = std::min(width, record.size() - offset);
    const char* start = reinterpret_cast<const char*>(record.data() + offset);
    return std::string(start, strnlen(start, width));
}

void setText(IdRecord& record, std::size_t offset, std::string_view value, std::size_t width) {
    if (offset >= record.size() || width == 0) return;
    width = std::min(width, record.size() - offset);
    std::memset(record.data() + offset, 0, width);
    // A 40-character value in a 31-byte field keeps 30 characters and a NUL.
    std::memcpy(record.data() + offset, value.data(), std::min(value.size(), width - 1));
}

}  // namespace qor::identity::idrecord

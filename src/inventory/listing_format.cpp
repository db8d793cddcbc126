/*
 * Formats the facts of a found entry as text, in two styles. The column functions serve the
 * screen, with blanks for missing attributes and scaled sizes; the record functions give
 * fixed-width fields for files records. Both unpack the same 16-bit DOS date and time words and
 * share one table of attribute letters.
 */
#include "inventory/listing_format.h"

#include "inventory/file_pattern.h"

#include <cstdio>

namespace qor::inventory {
namespace {

namespace attr = platform::attr;

constexpr std::uint64_t Thousand = 1000;
constexpr std::uint64_t Million = 1000000;
constexpr std::uint64_t Billion = 1000000000;
constexpr int SizeWidth = 7;

struct DateParts {
    unsigned year, month, day;
};
// Year since 1980 in the top 7 bits, month in the next 4, day in the low 5: 0x5A21 is 45, 1, 1,
// that is 1 January 2025.
DateParts unpackDate(std::uint16_t date) { return {1980u + (date >> 9), (date >> 5) & 0x0Fu, date & 0x1Fu}; }

std::string scaled(std::uint64_t size, std::uint64_t unit, char suffix) { return std::to_string(size / unit) + suffix; }

std::string rightAligned(const std::string& text, int width) {
    if (text.size() >= static_cast<std::size_t>(width)) return text;
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

struct Flag {
    std::uint8_t bit;
    char letter;
};
constexpr Flag Flags[] = {{attr::Archive, 'A'}, {attr::Hidden, 'H'}, {attr::ReadOnly, 'R'}, {attr::System, 'S'}};

// Each flag keeps its place, in the table's order: hidden and system with "-" for absent gives
// -H-S.
std::string flagLetters(std::uint8_t attributes, char absent) {
    std::string out;
    for (const Flag& f : Flags) out += (attributes & f.bit) ? f.letter : absent;
    return out;
}

}  // namespace

std::string sizeColumn(const platform::FindRecord& record, bool sizeInK) {
    std::string text;
    const std::uint64_t size = record.size;
    if (record.attributes & attr::Directory) {
        // The trailing blank makes 6 characters, so one blank goes in front to fill the column.
        text = "<DIR> ";
    } else if (size / Million > 999999) {
        // The largest unit is tested first, and the division drops the remainder: 1999999 shows as
        // 1999K, 999999999 as 999999K and 1000000000 as 1000M.
        text = scaled(size, Billion, 'G');
    } else if (size > 999999999) {
        text = scaled(size, Million, 'M');
    } else if (size > 999999 || (sizeInK && size > 999)) {
        text = scaled(size, Thousand, 'K');
    } else {
        text = std::to_string(size);
    }
    return rightAligned(text, SizeWidth);
}

// Gives 14 characters, such as 01-01-25 13:05; the seconds in the low 5 bits of the time are not
// shown.
std::string dateTimeColumn(std::uint16_t date, std::uint16_t time) {
    DateParts d = unpackDate(date);
    char text[32];
    std::snprintf(text, sizeof text, "%02u-%02u-%02u %02u:%02u", d.month, d.day, d.year % 100, (time >> 11) & 0x1Fu,
                  (time >> 5) & 0x3Fu);
    return text;
}

std::string attributeColumn(std::uint8_t attributes) { return flagLetters(attributes, ' '); }

std::string nameColumn(const std::string& name, bool alignExtension) {
    if (!alignExtension) return name;
    NameParts parts = splitFoundName(name);
    std::string out(parts.name);
    // Pads short names so that the dots line up: EDIT.COM becomes EDIT, four blanks and .COM.
    // Longer names are not cut.
    if (out.size() < 8) out.resize(8, ' ');
    if (!parts.extension.empty()) out += "." + std::string(parts.extension);
    return out;
}

std::string recordAttributes(std::uint8_t attributes) {
    return flagLetters(attributes, '-') + ((attributes & attr::Directory) ? 'D' : '-');
}

// Written digit by digit: a files record is made for every file of a walk.
std::string recordDate(std::uint16_t date) {
    DateParts d = unpackDate(date);
    std::string text(8, '0');
    // Fills the year from its last digit backwards, positions 3 down to 0; month and day follow,
    // so 1 January 2025 gives 20250101.
    for (unsigned value = d.year % 10000, i = 4; i-- > 0; value /= 10) text[i] = static_cast<char>('0' + value % 10);
    text[4] = static_cast<char>('0' + d.month / 10 % 10);
    text[5] = static_cast<char>('0' + d.month % 10);
    text[6] = static_cast<char>('0' + d.day / 10 % 10);
    text[7] = static_cast<char>('0' + d.day % 10);
    return text;
}

// Always five characters, zeros included: 0x68A0 holds 13 hours and 5 minutes and gives 13:05.
std::string recordTime(std::uint16_t time) {
    const unsigned hours = (time >> 11) & 0x1Fu, minutes = (time >> 5) & 0x3Fu;
    return {static_cast<char>('0' + hours / 10), static_cast<char>('0' + hours % 10), ':',
            static_cast<char>('0' + minutes / 10), static_cast<char>('0' + minutes % 10)};
}

}  // namespace qor::inventory

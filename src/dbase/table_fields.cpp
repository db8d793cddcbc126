// Field lookup, reading fields as text or numbers, replacing them in the record buffer.
#include "dbase/table.h"

#include <algorithm>
#include <cctype>

#include "dbase/day_number.h"
#include "dbase/number_text.h"
#include "dbase/table_state.h"
#include "platform/letter_case.h"

namespace qor::dbase {

// Finds fields by name or position and converts between the fixed-width text in the record buffer
// and strings or numbers. Getters and setters resolve a 1-based reference through field(), whose
// empty result for a bad one ends a read or replace early. The replace methods change only the
// buffer: append() adds it to the file as a new record, and a goTo() or skip() before that
// overwrites the edit.
int Table::fieldCount() const { return static_cast<int>(s_->layout.fields.size()); }

// Trailing blanks of the name are ignored, and the first match wins if two fields share a name.
int Table::fieldByName(std::string_view name) const {
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    std::string wanted = platform::upperAscii(name);
    const auto& fields = s_->layout.fields;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (platform::upperAscii(fields[i].name) == wanted) return static_cast<int>(i) + 1;
    return -1;
}

int Table::fieldByPosition(int position) const { return position >= 1 && position <= fieldCount() ? position : -1; }

const FieldInfo& Table::field(int ref) const {
    // Static, so the returned reference outlives the call; one to a real field lasts only until
    // the table is closed or reopened.
    static const FieldInfo none;
    return fieldByPosition(ref) < 0 ? none : s_->layout.fields[static_cast<std::size_t>(ref - 1)];
}

const std::string& Table::fieldName(int ref) const { return field(ref).name; }

std::string Table::fieldText(int ref) const {
    const FieldInfo& f = field(ref);
    if (f.width == 0) return {};
    return std::string(s_->record.data() + f.offset, static_cast<std::size_t>(f.width));
}

double Table::fieldReal(int ref) const {
    const FieldInfo& f = field(ref);
    std::string text = fieldText(ref);
    switch (f.type) {
        case 'D': return dayNumber(text);
        // The letter must be the first byte: "Y" gives 1, " T" gives 0.
        case 'L': return text.find_first_of("TtYy") == 0 ? 1 : 0;
        default: return parseNumber(text);
    }
}

std::int32_t Table::fieldLong(int ref) const {
    double value = fieldReal(ref);
    // Clamped first, because casting a double outside the 32-bit range is undefined; the cast then
    // drops the fraction, so 2.9 gives 2.
    if (value >= 2147483647.0) return 0x7FFFFFFF;
    if (value <= -2147483648.0) return -0x7FFFFFFF - 1;
    return static_cast<std::int32_t>(value);
}

std::int16_t Table::fieldInt(int ref) const {
    // Wraps instead of clamping: 70000 gives 4464 and 40000 gives -25536.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(fieldLong(ref) & 0xFFFF));
}

void Table::replaceText(int ref, std::string_view text) {
    const FieldInfo& f = field(ref);
    if (f.width == 0) return;
    char* at = s_->record.data() + f.offset;
    const auto width = static_cast<std::size_t>(f.width);
    if (f.type == 'N' || f.type == 'F') {
        std::string aligned = rightAligned(text, f.width);
        std::copy(aligned.begin(), aligned.end(), at);
        return;
    }
    std::size_t used = std::min(width, text.size());
    std::copy_n(text.begin(), used, at);
    // Blanks overwrite the rest of the old value: "AB" in a field of width 5 leaves three blanks
    // after it.
    std::fill(at + used, at + width, ' ');
}

void Table::replaceNumber(int ref, double value) {
    const FieldInfo& f = field(ref);
    if (f.width == 0) return;
    if (f.type == 'D') {
        // A value below 1, too large or NaN is passed on as day 0.
        bool day = value >= 1 && value < 2147483647.0;
        replaceText(ref, dateText(day ? static_cast<std::int32_t>(value) : 0));
        return;
    }
    std::string text = formatNumber(value, f.width, f.decimals);
    // The copy has no bound of its own, so the text must not be longer than f.width.
    std::copy(text.begin(), text.end(), s_->record.data() + f.offset);
}

void Table::replaceInteger(int ref, std::int64_t value) {
    const FieldInfo& f = field(ref);
    // Other types go through a double, which is exact only up to 2^53: 9007199254740993 would
    // become 9007199254740992.
    if (f.type != 'N') {
        replaceNumber(ref, static_cast<double>(value));
        return;
    }
    std::string text = formatInteger(value, f.width, f.decimals);
    std::copy(text.begin(), text.end(), s_->record.data() + f.offset);
}

}  // namespace qor::dbase

/*
 * Turns the item list into a constant table and looks up rows and descriptions by code. The list
 * is expanded twice: into table rows, where unlisted items vanish, and into bare codes, where they
 * remain. Compile-time checks over both stop the build on a bad entry, so the lookups need no
 * checks of their own.
 */
#include "status/item_table.h"

#include <cstdint>
#include <iterator>
#include <limits>

namespace qor::status {

namespace {

constexpr ItemRow kItems[] = {
#define QOR_ITEM(constant, code, kind, type, label) {item::constant, ItemKind::kind, type, label},
#define QOR_UNLISTED_ITEM(constant, code, type)
#include "status/items.def"
#undef QOR_UNLISTED_ITEM
#undef QOR_ITEM
};

// Every code the captures add, listed or not: each names one item.
constexpr item::Code kAllCodes[] = {
#define QOR_ITEM(constant, code, kind, type, label) item::constant,
#define QOR_UNLISTED_ITEM(constant, code, type) item::constant,
#include "status/items.def"
#undef QOR_UNLISTED_ITEM
#undef QOR_ITEM
};

// A description is the DESC field of a status record (30 characters) and the report's label.
constexpr std::size_t kDescriptionWidth = 30;

// The accepted range is -32768 to 32767.
constexpr bool fitsItemCode(item::Code code) {
    return code >= std::numeric_limits<std::int16_t>::min() && code <= std::numeric_limits<std::int16_t>::max();
}

// Compares each code with those after it. Because unlisted codes are included, a clash between a
// listed and an unlisted item is caught too.
constexpr bool codesDistinct() {
    for (std::size_t i = 0; i < std::size(kAllCodes); ++i) {
        if (!fitsItemCode(kAllCodes[i])) return false;
        for (std::size_t j = i + 1; j < std::size(kAllCodes); ++j)
            if (kAllCodes[i] == kAllCodes[j]) return false;
    }
    return true;
}
static_assert(codesDistinct(), "items: a code out of 16 bits or a code used twice");

constexpr bool descriptionsFit() {
    for (const ItemRow& row : kItems) {
        const std::string_view description = row.description;
        if (description.empty() || description.size() > kDescriptionWidth) return false;
    }
    return true;
}
static_assert(descriptionsFit(), "items: a description that is empty or wider than the DESC field");

}  // namespace

// The span and the row pointers below refer to a static array, so they stay valid for the whole
// run.
std::span<const ItemRow> itemTable() { return kItems; }

const ItemRow* findItemRow(item::Code code) {
    for (const ItemRow& row : kItems)
        if (row.code == code) return &row;
    return nullptr;
}

std::string_view itemDescription(item::Code code) {
    // An unlisted code has no row either and so gives an empty description.
    const ItemRow* row = findItemRow(code);
    return row ? row->description : "";
}

}  // namespace qor::status

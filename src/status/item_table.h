// The status item table: every item code the report knows, its value kind, its request
// type and its description. Rows of one type stand in the order of the report's lines.
#pragma once

#include "status/item_codes.h"
#include "status/request_types.h"

#include <span>
#include <string_view>

namespace qor::status {

enum class ItemKind : char {
    Text = 'C',    // the value is the text
    Number = 'N',  // the value is the number
};

struct ItemRow {
    item::Code code;
    ItemKind kind;
    RequestTypeCode type;
    const char* description;
};

std::span<const ItemRow> itemTable();
const ItemRow* findItemRow(item::Code code);        // null for a code not in the table
std::string_view itemDescription(item::Code code);  // "" for a code not in the table

}  // namespace qor::status

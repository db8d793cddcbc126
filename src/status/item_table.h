// The status item table: every item code the report knows, its value kind, its request
// type and its description. Rows of one type stand in the order of the report's lines.
#pragma once

#include <span>
#include <string_view>

namespace qor::status {

struct ItemRow {
    int code;
    char kind;        // 'C': the value is the text; 'N': the value is the number
    int type;         // request type code
    const char* description;
};

std::span<const ItemRow> itemTable();
const ItemRow* findItemRow(int code);       // null for a code not in the table
std::string_view itemDescription(int code);  // "" for a code not in the table

}  // namespace qor::status

// Item codes: the number by which the program refers to each status item.
#pragma once

namespace qor::status::item {

// One constant per row of status/items.def, named for the item.
enum Code : int {
#define QOR_ITEM(constant, code, kind, type, label) constant = (code),
#define QOR_UNLISTED_ITEM(constant, code, type) constant = (code),
#include "status/items.def"
#undef QOR_UNLISTED_ITEM
#undef QOR_ITEM
};

}  // namespace qor::status::item

// Writes a complete .NDX file from keys already in index order, bottom up: full leaves, then
// interior levels over them, the root last.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbase/ndx_layout.h"
#include "dbase/result.h"

namespace qor::dbase {

struct IndexEntry {
    std::string key;  // exactly the key length
    std::int32_t record = 0;
};

Result writeIndexFile(const std::string& hostPath, NdxHeader header, const std::vector<IndexEntry>& sorted);

}  // namespace qor::dbase

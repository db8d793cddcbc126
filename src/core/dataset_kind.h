// The dataset kinds, named from the dataset table (datasets.def); None: the command writes
// no dataset.
#pragma once

namespace qor::core {

enum class DatasetKind : int {
    None = 0,
#define QOR_DATASET_KIND(name, number, suffix) name = (number),
#define QOR_DATASET_FIELD(kind, name, type, width, decimals, condition)
#include "core/datasets.def"
#undef QOR_DATASET_FIELD
#undef QOR_DATASET_KIND
};

}  // namespace qor::core

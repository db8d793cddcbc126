// The field table: every dataset kind's layout, and the file-name suffix of each kind, both
// from the dataset table (core/datasets.def).
#pragma once

#include "core/dataset_kind.h"

#include <span>
#include <string_view>

namespace qor::output {

using core::DatasetKind;

// When a field belongs to its layout: always, only with DESC (a description field) or only
// with SERVERS (a server field).
enum class FieldCondition { Always, WithDesc, WithServers };

// One field of a kind's layout (datasets.def).
struct FieldRow {
    DatasetKind kind;
    const char* name;
    char type;
    int width;
    int decimals;
    FieldCondition when = FieldCondition::Always;
};

std::span<const FieldRow> fieldTable();

// The file-name suffix of a kind ("INV.INV" for the status dataset); empty for None.
std::string_view kindSuffix(DatasetKind kind);

}  // namespace qor::output

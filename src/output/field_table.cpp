/*
 * Expands the dataset table twice under different macro definitions, once into pairs of kind and
 * suffix and once into field rows, so both constant arrays come from one source. The span handed
 * out refers to static storage and stays valid throughout the run.
 */
#include "output/field_table.h"

#include <array>

namespace qor::output {
namespace {

constexpr FieldCondition Always = FieldCondition::Always;
constexpr FieldCondition WithDesc = FieldCondition::WithDesc;
constexpr FieldCondition WithServers = FieldCondition::WithServers;

struct KindRow {
    DatasetKind kind;
    const char* suffix;
};

constexpr KindRow kinds[] = {
#define QOR_DATASET_KIND(name, number, suffix) {DatasetKind::name, suffix},
#define QOR_DATASET_FIELD(kind, name, type, width, decimals, condition)
#include "core/datasets.def"
#undef QOR_DATASET_FIELD
#undef QOR_DATASET_KIND
};

constexpr FieldRow rows[] = {
#define QOR_DATASET_KIND(name, number, suffix)
#define QOR_DATASET_FIELD(kind, name, type, width, decimals, condition) \
    {DatasetKind::kind, name, type, width, decimals, condition},
#include "core/datasets.def"
#undef QOR_DATASET_FIELD
#undef QOR_DATASET_KIND
};

}  // namespace

std::span<const FieldRow> fieldTable() { return rows; }

std::string_view kindSuffix(DatasetKind kind) {
    for (const KindRow& row : kinds)
        if (row.kind == kind) return row.suffix;
    // A kind without a row gives an empty view, not an error.
    return {};
}

}  // namespace qor::output

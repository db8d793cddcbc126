/*
 * Pairs each listed output type with its writer's factory and record needs in one constant table,
 * which both lookup and creation read.
 */
#include "output/writer.h"

#include "output/output_lifecycle.h"

#include <array>

namespace qor::output {
namespace {

// Rows that stop after the factory keep the struct's defaults; Batch overrides all four, in
// declaration order.
constexpr std::array<OutputTypeRow, 7> rows{{
    {OutputType::Dbase, makeDbaseWriter},
    {OutputType::Delimited, makeDelimitedWriter},
    {OutputType::Worksheet, makeWorksheetWriter},
    {OutputType::Batch, makeBatchWriter, false, true, false, core::DatasetKind::Batch},
    {OutputType::JsonLines, makeJsonLinesWriter},
    {OutputType::Sqlite, makeSqliteWriter},
    {OutputType::Postgres, makePostgresWriter},
}};

}  // namespace

const OutputTypeRow* outputTypeRow(OutputType type) {
    // The returned pointer leads into the static table, so callers must not free it.
    for (const OutputTypeRow& row : rows)
        if (row.type == type) return &row;
    return nullptr;
}

std::unique_ptr<Writer> makeWriter(OutputType outputType) {
    const OutputTypeRow* row = outputTypeRow(outputType);
    return row ? row->make() : nullptr;
}

}  // namespace qor::output

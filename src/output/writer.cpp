#include "output/writer.h"

#include "output/output_lifecycle.h"

namespace qor::output {

std::unique_ptr<Writer> makeWriter(int outputType) {
    switch (outputType) {
    case TypeDbase: return makeDbaseWriter();
    case TypeDelimited: return makeDelimitedWriter();
    case TypeWorksheet: return makeWorksheetWriter();
    case TypeBatch: return makeBatchWriter();
    case core::TypeSqlite: return makeSqliteWriter();
    case core::TypePostgres: return makePostgresWriter();
    default: return nullptr;
    }
}

}  // namespace qor::output

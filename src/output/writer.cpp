#include "output/writer.h"

#include "output/output_lifecycle.h"

namespace qor::output {

std::unique_ptr<Writer> makeWriter(OutputType outputType) {
    switch (outputType) {
    case OutputType::Dbase: return makeDbaseWriter();
    case OutputType::Delimited: return makeDelimitedWriter();
    case OutputType::Worksheet: return makeWorksheetWriter();
    case OutputType::Batch: return makeBatchWriter();
    default: return nullptr;
    }
}

}  // namespace qor::output

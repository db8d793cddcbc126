#include "output/makeshell.h"

#include "control/run.h"
#include "output/dataset.h"
#include "output/output_lifecycle.h"
#include "output/record_buffer.h"

namespace qor::output {

bool makeShell(Run& run, int kind) {
    if (!run.output.buffer) run.output.buffer = std::make_shared<RecordBuffer>();
    run.output.buffer->clearDefinitions();
    run.output.kind = kind;
    run.output.type = TypeDbase;
    addbasekind(run, kind);
    return openOutputFile(run);
}

}  // namespace qor::output

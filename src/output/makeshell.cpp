/*
 * Defines one dataset kind's fields and opens a dBASE file for them, writing no record itself.
 */
#include "output/makeshell.h"

#include "output/output_state.h"
#include "core/run.h"
#include "output/dataset.h"
#include "output/output_lifecycle.h"
#include "output/record_buffer.h"

namespace qor::output {

bool makeShell(Run& run, core::DatasetKind kind) {
    // The buffer is null after closebasedata, which drops it.
    if (!state(run).buffer) state(run).buffer = std::make_shared<RecordBuffer>();
    state(run).buffer->clearDefinitions();
    run.output.kind = kind;
    run.output.type = OutputType::Dbase;
    addbasekind(run, kind);
    // This first finishes a shell still open from an earlier call.
    return openOutputFile(run);
}

}  // namespace qor::output

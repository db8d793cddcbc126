/*
 * Hands a record's host names to the run's record buffer, once the caller has learned from the
 * open writer that they are wanted.
 */
#include "output/record_host_file.h"

#include "output/output_state.h"
#include "output/record_buffer.h"
#include "output/writer.h"

#include <utility>

namespace qor::output {

bool hostFileWanted(const Run& run) {
    const auto& out = state(run);
    return out.writer && out.buffer && out.writer->carriesHostNames();
}

void nameHostFile(Run& run, std::string hostPath, std::string longName) {
    auto& out = state(run);
    // Without an open dataset there is no buffer, and the names are dropped.
    if (!out.buffer) return;
    out.buffer->hostPath = std::move(hostPath);
    out.buffer->longName = std::move(longName);
}

}  // namespace qor::output

// The output layer's own state for a run: the record buffer and writer of the open file,
// the record count and limits, the stamps, and what an abnormal end must take back.
#pragma once

#include "core/output_request.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qor {
struct Run;
}

namespace qor::output {

struct RecordBuffer;  // record_buffer.h
class Writer;         // writer.h

// A run of what this run appended to an existing file, [first, end): record numbers of a
// dBASE file, byte offsets of a text file.
struct AppendedSpan {
    std::int64_t first = 0;
    std::int64_t end = 0;
};

struct DatasetState {
    // The record buffer of the open dataset and the writer of the open file.
    std::shared_ptr<RecordBuffer> buffer;
    std::shared_ptr<Writer> writer;
    core::OutputType activeWriter = core::OutputType::None;  // the output type copied at the open
    std::uint32_t recordNumber = 0;                          // records written to the current file
    bool failed = false;                                     // a write to the current file failed: no count line

    // Read at the first record of the run.
    bool limitsRead = false;
    std::uint32_t notifyInterval = 0;
    std::uint32_t recordLimit = 0;

    // Stamp texts, taken when the run's first output file opens (stamps.h).
    bool stampsTaken = false;
    std::string stampDate;
    std::string stampTime;
    std::array<std::string, 3> identity;  // USERNAME, COMPID, USERID

    // What the open found, so that an abnormal end can take the file back.
    bool createdThisRun = false;              // this run made the file or emptied the old one
    bool appendedThisRun = false;             // the file existed and this run appended to it
    std::string headerBefore;                 // its first bytes before (the dBASE header's count and date)
    std::vector<AppendedSpan> appendedSpans;  // where this run's records went, in order
};

DatasetState& state(Run& run);
const DatasetState& state(const Run& run);

}  // namespace qor::output

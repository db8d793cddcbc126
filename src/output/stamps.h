// The stamps of a run's records: the date and time of the run (TIMESTAMP) and the identity
// values USERNAME, COMPID and USERID (ID). They are read once, when the run's first output
// file opens, and every record of the run then carries the same texts.
#pragma once

#include <cstddef>

namespace qor {
struct Run;
}

namespace qor::output {

struct RecordBuffer;  // record_buffer.h

// Reads the clock and the identity values, once per run, when TIMESTAMP or ID asks for them.
void takeStamps(Run& run);

// How many stamp fields stand before a record's position 0 (TSDATE and TSTIME, then the three
// identity fields).
std::size_t stampFieldCount(const Run& run);

// Puts the stamp texts taken at the open into their fields of the current record.
void putStamps(const Run& run, RecordBuffer& record);

}  // namespace qor::output

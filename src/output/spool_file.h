// One run's records as they go to a database server, and as the spool keeps them while the
// server cannot be reached: a versioned text file, written front to back as the records
// come, and read back only when it is whole.
//
//   QORSPOOL 1
//   run <run id>            command <word>      host <name>
//   started <time>          version <program version>
//   table <table name>
//   field <name> <C|N|D>    (one line per field, in record order)
//   rows
//   <one COPY text line per record: the run id, then the fields>
//   ended <time>
//   end <count> <bytes of the rows>
//
// Keys and values are separated by one tab; values are COPY-escaped.
#pragma once

#include "output/record_buffer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qor::output {

struct SpooledField {
    std::string name;  // upper case, as in the record buffer
    char type = 'C';   // C, N or D
};

struct SpooledRun {
    std::string runId;
    std::string command;
    std::string host;
    std::string started;  // "YYYY-MM-DD HH:MM:SS", local time
    std::string ended;
    std::string version;
    std::string table;
    std::vector<SpooledField> fields;
    std::uint64_t count = 0;     // records
    std::uint64_t rowBytes = 0;  // bytes of all their COPY lines
    std::string rows;            // the COPY lines not yet written elsewhere
};

// The fields of a record buffer.
std::vector<SpooledField> spooledFields(const RecordBuffer& record);

// Adds the current record of `record` to `run.rows` as one COPY line, then `extra` values
// for fields the record buffer does not hold (none: \N).
void appendRecord(SpooledRun& run, const RecordBuffer& record,
                  const std::vector<std::optional<std::string>>& extra = {});

// The parts of a spool file: what stands before the rows, and after them.
std::string spoolHeader(const SpooledRun& run);
std::string spoolTrailer(const SpooledRun& run);

// The run a spool file holds, its rows included; none, with `fault` saying what is wrong,
// when the file is not a whole spool file of a version this program reads.
std::optional<SpooledRun> decodeSpooledRun(const std::string& bytes, std::string& fault);

}  // namespace qor::output

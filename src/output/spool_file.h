// One run's records as they go to a database server, and as the spool keeps them while the
// server cannot be reached: a versioned text file, read back only when it is whole.
//
//   QORSPOOL 1
//   run <run id>            command <word>      host <name>
//   started <time>          ended <time>        version <program version>
//   table <table name>
//   field <name> <C|N|D>    (one line per field, in record order)
//   records <count> <bytes>
//   <count lines of COPY text, <bytes> bytes in all>
//   end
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
    std::uint64_t count = 0;
    std::string rows;  // COPY text: one line per record, tab between fields, \N for none
};

// The fields of a record buffer.
std::vector<SpooledField> spooledFields(const RecordBuffer& record);

// Adds the current record of `record` to `run` as one COPY line.
void appendRecord(SpooledRun& run, const RecordBuffer& record);

std::string encodeSpooledRun(const SpooledRun& run);

// The run a spool file holds; none, with `fault` saying what is wrong, when the file is not
// a whole spool file of a version this program reads.
std::optional<SpooledRun> decodeSpooledRun(const std::string& bytes, std::string& fault);

}  // namespace qor::output

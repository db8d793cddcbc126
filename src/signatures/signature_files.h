// Writes signatures as the signature database the program search reads: QORSW1.DBF with its
// index QORSW1.NDX on NAME, and QORSW2 onwards when one file would pass the dBASE limits.
// Each file is written under a temporary name in the same folder and renamed into place,
// so a reader sees the old database or the new one, never half of one; database files of
// higher numbers left over from an earlier, larger run are removed.
#pragma once

#include "signatures/program_files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qor::signatures {

inline constexpr int kNameWidth = 100;   // the longest key a dBASE index holds
inline constexpr int kLastDatabase = 8;  // QORSW1 to QORSW8

struct WriteSettings {
    std::string folder;               // host folder of the database
    std::string method = "S";         // PROGMETHOD of every record
    std::string programType = "DEB";  // PROGTYPE of every record
    std::int64_t recordsPerFile = 0;  // 0: as many as the dBASE limits allow
};

struct WriteResult {
    int files = 0;      // database files written
    std::string error;  // set when writing failed (the old database then stays)
};

// The records one file may hold: what keeps both the data file and its index under the
// 2 GB that dBASE III files are limited to, and under its 1,000,000,000 records.
std::int64_t recordsPerFileLimit();

WriteResult writeSignatureFiles(std::vector<Signature> signatures, const WriteSettings& settings);

}  // namespace qor::signatures

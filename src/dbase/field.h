// Field descriptions of a dBASE III data file.
#pragma once

#include <cstdint>
#include <string>

namespace qor::dbase {

// Type letters as they stand in the file: 'C' character, 'N' numeric, 'D' date (8 digits,
// YYYYMMDD), 'L' logical (read only; never created here), 'F' float and 'M' memo are read as
// N and C.
struct FieldSpec {
    std::string name;  // up to 10 characters; stored upper case
    char type = 'C';   // C, N or D for create; a D field is always 8 wide
    int width = 1;     // C 1-254, N 1-20 (decimals + 2 or more when decimals are given)
    int decimals = 0;  // N only
};

// A field of an open file: its description and where it lies in the record buffer.
struct FieldInfo {
    std::string name;  // as stored, upper case in files this library writes
    char type = 'C';
    int width = 0;
    int decimals = 0;
    int offset = 0;  // from the start of the record buffer (the deletion flag is byte 0)
};

}  // namespace qor::dbase

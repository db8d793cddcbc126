// The texts of one listed entry: the screen columns and the files record's fields.
#pragma once

#include "platform/dos_files.h"

#include <cstdint>
#include <string>

namespace qor::inventory {

// Size column, 7 wide: "<DIR> ", bytes, K above 999,999 (and above 999 with SIZEK), M above
// 999,999,999, G when the M figure would pass 999,999.
std::string sizeColumn(const platform::FindRecord& record, bool sizeInK);
// "MM-DD-YY HH:MM"
std::string dateTimeColumn(std::uint16_t date, std::uint16_t time);
// "AHRS" with blanks for absent attributes.
std::string attributeColumn(std::uint8_t attributes);
// Name column: the name padded to 8 then ".EXT"; as found with NOALIGNEXT.
std::string nameColumn(const std::string& name, bool alignExtension);

// Files record texts.
std::string recordAttributes(std::uint8_t attributes);  // "AHRS" with "-", then "D" or "-"
std::string recordDate(std::uint16_t date);             // "YYYYMMDD"
std::string recordTime(std::uint16_t time);             // "HH:MM"

}  // namespace qor::inventory

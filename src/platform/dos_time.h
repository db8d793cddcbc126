// Host modification times as DOS packs them, in local time.
#pragma once

#include <cstdint>
#include <ctime>

namespace qor::platform {

struct DosStamp {
    std::uint16_t date = 0x21;  // (year - 1980) << 9 | month << 5 | day; 1980-01-01
    std::uint16_t time = 0;     // hours << 11 | minutes << 5 | seconds / 2
};

// Packs a time: years before 1980 read as 1980-01-01 00:00:00, years after 2107 as the
// last second DOS can hold. Keeps the local UTC offset of the last quarter hour it saw, so
// that a directory of files costs one time-zone look-up, not one per file.
class DosClock {
public:
    DosStamp pack(std::time_t t);

private:
    std::time_t bucket_ = -1;
    long offset_ = 0;
};

}  // namespace qor::platform

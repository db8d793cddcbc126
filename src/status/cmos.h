// The CMOS block: disk types, floppy types and memory sizes from the real-time clock's
// CMOS memory, read once per run and compared by the autorun conditions.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qor {
struct Run;
}

namespace qor::status {

// Offsets of the 88-byte block.
namespace cmosblock {
inline constexpr std::size_t HardDisk1 = 0;
inline constexpr std::size_t HardDisk2 = 1;
inline constexpr std::size_t FloppyACode = 2;
inline constexpr std::size_t FloppyBCode = 3;
inline constexpr std::size_t FloppyAName = 4;
inline constexpr std::size_t FloppyBName = 44;
inline constexpr std::size_t NameWidth = 40;
inline constexpr std::size_t BaseMemory = 84;
inline constexpr std::size_t ExtendedMemory = 86;
}  // namespace cmosblock

// Fills the block once per run; false when NOHW holds C or a read fails.
bool fillCmosBlock(Run& run);
std::string floppyTypeName(int code);  // code limited to 6

}  // namespace qor::status

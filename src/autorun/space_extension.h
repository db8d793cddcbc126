// The block written after the 1332-byte state record that keeps the free space of each drive
// position as a 64-bit count: the record's own 32-bit fields hold at most 4 GiB - 1, so a
// larger drive keeps that saturated value there for older readers and its full value here.
// Readers of the record alone ignore the bytes after it. It is written only when some drive
// has more free space than 32 bits hold, so a smaller machine's file is the record alone.
#pragma once

#include "autorun/autorun_state.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace qor::autorun {

// "QORSPACE", then 26 little-endian 64-bit counts.
inline constexpr std::size_t SpaceExtensionSize = 8 + 8 * DrivePositions;

std::vector<std::uint8_t> encodeSpaceExtension(const std::array<std::uint64_t, DrivePositions>& freeBytes);
// The 64-bit counts, when the bytes hold the block and it agrees with the record's 32-bit
// counts (a block that does not was left by a run this record no longer describes).
std::optional<std::array<std::uint64_t, DrivePositions>> decodeSpaceExtension(
    const std::vector<std::uint8_t>& bytes, const std::array<std::uint32_t, DrivePositions>& recordCounts);

// A byte count as the record's 32-bit field holds it.
std::uint32_t saturated32(std::uint64_t bytes);

}  // namespace qor::autorun

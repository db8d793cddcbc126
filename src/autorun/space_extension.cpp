#include "autorun/space_extension.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace qor::autorun {

namespace {

constexpr char kSignature[8] = {'Q', 'O', 'R', 'S', 'P', 'A', 'C', 'E'};

}  // namespace

std::uint32_t saturated32(std::uint64_t bytes) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, std::numeric_limits<std::uint32_t>::max()));
}

std::vector<std::uint8_t> encodeSpaceExtension(const std::array<std::uint64_t, DrivePositions>& freeBytes) {
    std::vector<std::uint8_t> out(kSignature, kSignature + sizeof kSignature);
    for (std::uint64_t value : freeBytes)
        for (int byte = 0; byte < 8; ++byte) out.push_back(static_cast<std::uint8_t>(value >> (8 * byte)));
    return out;
}

std::optional<std::array<std::uint64_t, DrivePositions>> decodeSpaceExtension(
    const std::vector<std::uint8_t>& bytes, const std::array<std::uint32_t, DrivePositions>& recordCounts) {
    if (bytes.size() < SpaceExtensionSize || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0)
        return std::nullopt;
    std::array<std::uint64_t, DrivePositions> values{};
    for (std::size_t p = 0; p < DrivePositions; ++p) {
        std::uint64_t value = 0;
        for (std::size_t byte = 8; byte-- > 0;) value = value << 8 | bytes[sizeof kSignature + 8 * p + byte];
        if (saturated32(value) != recordCounts[p]) return std::nullopt;
        values[p] = value;
    }
    return values;
}

}  // namespace qor::autorun

/*
 * Measures a filesystem with statvfs, and runs a query under a time limit in a child process whose
 * answer comes back as text, written by encode and read by decode.
 */
#include "platform/dos_space.h"

#include "platform/time_limit.h"

#include <cstdio>
#include <sys/statvfs.h>

namespace qor::platform {

std::optional<DiskSpace> statDiskSpace(const std::string& hostPath) {
    struct statvfs vfs {};
    if (::statvfs(hostPath.c_str(), &vfs) != 0) return std::nullopt;
    // Block counts are in units of f_frsize; f_bsize stands in when that is zero.
    std::uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    DiskSpace out;
    out.total = static_cast<std::uint64_t>(vfs.f_blocks) * unit;
    out.free = static_cast<std::uint64_t>(vfs.f_bavail) * unit;
    // The counts are unsigned, so this test keeps the subtraction from wrapping round.
    if (vfs.f_bfree > vfs.f_bavail) out.reserved = static_cast<std::uint64_t>(vfs.f_bfree - vfs.f_bavail) * unit;
    // Capped, since a plain cast would turn a unit of 4294967296 into 0.
    out.clusterBytes = static_cast<std::uint32_t>(unit > 0xFFFFFFFFu ? 0xFFFFFFFFu : unit);
    return out;
}

namespace {

// The field order must match the sscanf in decode; "-" fails that parse, so an empty result stays
// empty across the process boundary.
std::string encode(const std::optional<DiskSpace>& space) {
    if (!space) return "-";
    return std::to_string(space->total) + " " + std::to_string(space->free) + " " +
           std::to_string(space->clusterBytes) + " " + std::to_string(space->reserved);
}

std::optional<DiskSpace> decode(const std::string& bytes) {
    DiskSpace space;
    unsigned long long total = 0, free = 0, reserved = 0;
    unsigned cluster = 0;
    if (std::sscanf(bytes.c_str(), "%llu %llu %u %llu", &total, &free, &cluster, &reserved) != 4) return std::nullopt;
    space.total = total;
    space.free = free;
    space.clusterBytes = cluster;
    space.reserved = reserved;
    return space;
}

}  // namespace

TimedSpace awaitSpace(std::function<std::optional<DiskSpace>()> query, std::chrono::milliseconds limit) {
    LimitedAnswer answer = answerInChild([&query] { return encode(query()); }, limit);
    // Only here can late be true: a child that answered "-" in time yields no space, but is not
    // late.
    if (!answer.bytes) return {std::nullopt, answer.late};
    return {decode(*answer.bytes), false};
}

}  // namespace qor::platform

// Free and total space of the filesystem behind a host directory.
#pragma once

#include "platform/dos_files.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace qor::platform {

// statvfs of `hostPath`, 64-bit: free is what the user may use (f_bavail), reserved the
// rest of the free blocks; none when it fails.
std::optional<DiskSpace> statDiskSpace(const std::string& hostPath);

// What a query run against a time limit gave: the space, or none, and whether none came
// because the answer was late.
struct TimedSpace {
    std::optional<DiskSpace> space;
    bool late = false;
};

// Runs `query` in a short-lived child process and waits at most `limit` for its answer; a
// later answer counts as none (the child is killed, and left behind should a stuck kernel
// call keep it from ending). See time_limit.h.
TimedSpace awaitSpace(std::function<std::optional<DiskSpace>()> query, std::chrono::milliseconds limit);

inline std::optional<DiskSpace> answerWithin(std::function<std::optional<DiskSpace>()> query,
                                             std::chrono::milliseconds limit) {
    return awaitSpace(std::move(query), limit).space;
}

}  // namespace qor::platform

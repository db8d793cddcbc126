// Free and total space of the filesystem behind a host directory.
#pragma once

#include "platform/dos_files.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace qor::platform {

// statvfs of `hostPath`, 64-bit. With a `limit`, the query runs in a helper thread and an
// answer later than the limit counts as none, so a hung network mount cannot hang the run.
std::optional<DiskSpace> queryDiskSpace(const std::string& hostPath,
                                        std::optional<std::chrono::milliseconds> limit);

// Runs `query` in a helper thread and waits at most `limit` for its answer; none when the
// answer comes later (the thread is left to finish on its own).
std::optional<DiskSpace> answerWithin(std::function<std::optional<DiskSpace>()> query,
                                      std::chrono::milliseconds limit);

}  // namespace qor::platform

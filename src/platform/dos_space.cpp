#include "platform/dos_space.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/statvfs.h>
#include <thread>

namespace qor::platform {

std::optional<DiskSpace> statDiskSpace(const std::string& hostPath) {
    struct statvfs vfs {};
    if (::statvfs(hostPath.c_str(), &vfs) != 0) return std::nullopt;
    std::uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    DiskSpace out;
    out.total = static_cast<std::uint64_t>(vfs.f_blocks) * unit;
    out.free = static_cast<std::uint64_t>(vfs.f_bavail) * unit;
    out.clusterBytes = static_cast<std::uint32_t>(unit > 0xFFFFFFFFu ? 0xFFFFFFFFu : unit);
    return out;
}

namespace {

// What the helper thread hands back; shared so that a thread that outlives its caller
// still writes into live memory.
struct Answer {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    std::optional<DiskSpace> space;
};

}  // namespace

TimedSpace awaitSpace(std::function<std::optional<DiskSpace>()> query, std::chrono::milliseconds limit) {
    auto answer = std::make_shared<Answer>();
    try {
        std::thread([answer, query] {
            std::optional<DiskSpace> space = query();
            std::lock_guard<std::mutex> lock(answer->mutex);
            answer->space = space;
            answer->done = true;
            answer->ready.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return {query(), false};
    }
    std::unique_lock<std::mutex> lock(answer->mutex);
    if (!answer->ready.wait_for(lock, limit, [&] { return answer->done; })) return {std::nullopt, true};
    return {answer->space, false};
}

}  // namespace qor::platform

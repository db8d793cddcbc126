// DosFileSystem::hostDrives: this host's mounts, read from /proc/self/mountinfo and /sys.
#include "platform/dos_files.h"
#include "platform/host_mounts.h"
#include "platform/time_limit.h"

#include <chrono>
#include <set>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace qor::platform {
namespace {

std::string readSmallFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// /sys/dev/block/M:m/removable, or that of the disk when the device is a partition.
bool blockDeviceRemovable(unsigned major, unsigned minor) {
    std::string base = "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    for (const char* candidate : {"/removable", "/../removable"}) {
        std::string value = readSmallFile(base + candidate);
        if (!value.empty()) return value[0] == '1';
    }
    return false;
}

constexpr std::chrono::milliseconds kMountAnswerLimit{2000};

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A FUSE file system answers through a program that may hang or be gone: its mount point is
// looked at under the time limit, in a child process, and one that misses it is no drive.
bool answersAsDirectory(const std::string& path) {
    const LimitedAnswer answer =
        answerInChild([&] { return std::string(isDirectory(path) ? "1" : "0"); }, kMountAnswerLimit);
    return answer.bytes && *answer.bytes == "1";
}

}  // namespace

std::vector<DriveMapping> DosFileSystem::hostDrives() {
    std::vector<MountEntry> mounts = parseMountInfo(readSmallFile("/proc/self/mountinfo"));
    std::set<std::string> userSpace;  // mount points of FUSE file systems
    for (const MountEntry& m : mounts)
        if (m.fsType.rfind("fuse", 0) == 0) userSpace.insert(m.mountPoint);
    auto probe = [&userSpace](const std::string& path) {
        return userSpace.count(path) ? answersAsDirectory(path) : isDirectory(path);
    };
    std::vector<DriveMapping> drives = drivesOfMounts(mounts, MountProbes{blockDeviceRemovable, probe});
    for (DriveMapping& d : drives) d.countsReserve = true;  // the host's mounts count free space as df does
    return drives;
}

}  // namespace qor::platform

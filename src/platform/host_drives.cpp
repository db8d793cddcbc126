// DosFileSystem::hostDrives: this host's mounts, read from /proc/self/mountinfo and /sys.
#include "platform/dos_files.h"
#include "platform/host_mounts.h"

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

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::vector<DriveMapping> DosFileSystem::hostDrives() {
    std::vector<MountEntry> mounts = parseMountInfo(readSmallFile("/proc/self/mountinfo"));
    return drivesOfMounts(mounts, MountProbes{blockDeviceRemovable, isDirectory});
}

}  // namespace qor::platform

// The mounted filesystems of this host as drives: which mounts are drives, which are
// remote, which removable.
#pragma once

#include "platform/dos_files.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qor::platform {

struct MountEntry {
    std::string mountPoint;
    std::string fsType;
    std::string source;
    unsigned major = 0, minor = 0;
};

// The entries of a /proc/self/mountinfo text; lines that do not parse are skipped.
std::vector<MountEntry> parseMountInfo(std::string_view text);

bool isNetworkFilesystem(std::string_view fsType);
bool isPseudoFilesystem(std::string_view fsType);

struct MountProbes {
    std::function<bool(unsigned major, unsigned minor)> removable;  // the block device says so
    std::function<bool(const std::string& path)> isDirectory;       // mount points that are files are no drives
};

// The mounts of real devices or network filesystems, and "/" whatever it is, one per mount
// point (the last mount over a point counts), in mount-point order.
std::vector<MountEntry> realFilesystems(const std::vector<MountEntry>& mounts);

// The drives of a mount table: C: for "/", then D: onwards for the other mounts of real
// devices or network filesystems, in mount-point order, at most up to Z:. When a mount
// point is mounted over, the last mount counts.
std::vector<DriveMapping> drivesOfMounts(const std::vector<MountEntry>& mounts, const MountProbes& probes);

}  // namespace qor::platform

namespace qor::platform {

// The mount points of the host as a tree of path components, so that a walk knows which
// entries of a folder are mount points without touching them (a stat of a mount point whose
// server is gone never returns).
class MountTree {
public:
    struct Node {
        std::unordered_map<std::string, std::unique_ptr<Node>> children;
        bool mountPoint = false;
        bool mayHang = false;     // a network or FUSE file system: touched under the time limit
        bool unanswered = false;  // missed the limit once: not touched again in this run
        std::string point;        // the mount point's absolute host path
    };

    void add(const MountEntry& mount);
    // The node of an absolute host path, null when no mount point lies at or below it.
    Node* find(const std::string& absolutePath);
    Node* root() { return &root_; }

private:
    Node root_;
};

// The mount tree of a mount table (the last mount over a point counts).
std::unique_ptr<MountTree> mountTreeOf(const std::vector<MountEntry>& mounts);

}  // namespace qor::platform

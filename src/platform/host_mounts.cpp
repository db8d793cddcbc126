/*
 * Turns the text of a mount table into entries, tells network, pseudo and local filesystems apart
 * by type name, and derives three views: a filtered list, drive letters and a tree of path
 * components. Each view first collapses the table in a map keyed by mount point, so a later entry
 * replaces an earlier one before it is judged, and the map's string order decides which mount gets
 * which letter. Those maps hold pointers into the caller's vector and live no longer than the
 * call.
 */
#include "platform/host_mounts.h"

#include "platform/dos_host_paths.h"

#include <algorithm>
#include <map>

namespace qor::platform {
namespace {

// Filesystems reached over a network: remote drives.
constexpr std::string_view kNetworkTypes[] = {
    "nfs",   "nfs4", "cifs",      "smb3",           "smbfs",     "9p",          "fuse.sshfs", "sshfs",
    "afs",   "ceph", "glusterfs", "fuse.glusterfs", "fuse.s3fs", "fuse.rclone", "davfs",      "fuse.davfs2",
    "ncpfs", "coda", "lustre",    "gfs2",           "ocfs2",     "fuse.cephfs", "virtiofs",
};

// Filesystems of the kernel or of memory: no drives.
constexpr std::string_view kPseudoTypes[] = {
    "proc",       "sysfs",     "cgroup",     "cgroup2",   "devtmpfs",    "devpts",          "tmpfs",
    "overlay",    "mqueue",    "securityfs", "debugfs",   "tracefs",     "pstore",          "bpf",
    "autofs",     "hugetlbfs", "configfs",   "fusectl",   "binfmt_misc", "squashfs",        "nsfs",
    "ramfs",      "efivarfs",  "rpc_pipefs", "selinuxfs", "nfsd",        "fuse.gvfsd-fuse", "fuse.portal",
    "fuse.lxcfs", "rootfs",    "devfs",      "usbfs",     "aufs"};

// Where a mount's source names no device, only these kinds still make a drive.
constexpr std::string_view kDevicelessLocalTypes[] = {"btrfs", "zfs",  "xfs",  "ext4",
                                                      "ext3",  "ext2", "f2fs", "bcachefs"};

template <std::size_t N>
bool listed(const std::string_view (&table)[N], std::string_view value) {
    return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

bool isOctal(char c) { return c >= '0' && c <= '7'; }

// Mount info escapes blanks, tabs, newlines and backslashes as \ooo.
std::string unescape(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Four characters must remain, the backslash and three digits; anything shorter or not
        // octal is copied unchanged. For \040 the sum is 0 * 64 + 4 * 8 + 0 = 32, a blank.
        if (field[i] == '\\' && field.size() - i >= 4 && isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
            isOctal(field[i + 3])) {
            out.push_back(
                static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

bool parseDevice(std::string_view text, unsigned& major, unsigned& minor) {
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 >= text.size()) return false;
    auto number = [](std::string_view digits, unsigned& out) {
        out = 0;
        for (char c : digits) {
            // The bound is tested before the multiplication: out is at most 100000000 there, so
            // the result is at most 1000000009 and fits 32 bits.
            if (c < '0' || c > '9' || out > 100000000) return false;
            out = out * 10 + static_cast<unsigned>(c - '0');
        }
        return true;
    };
    return number(text.substr(0, colon), major) && number(text.substr(colon + 1), minor);
}

// The order of the tests matters. A network source such as server:/export would fail the /dev/
// test, so the type decides first; a squashfs on /dev/loop0 would pass it, so pseudo types are
// turned away before.
bool isDriveMount(const MountEntry& m) {
    if (isNetworkFilesystem(m.fsType)) return true;
    if (isPseudoFilesystem(m.fsType)) return false;
    return m.source.rfind("/dev/", 0) == 0 || listed(kDevicelessLocalTypes, m.fsType);
}

}  // namespace

bool isNetworkFilesystem(std::string_view fsType) { return listed(kNetworkTypes, fsType); }
bool isPseudoFilesystem(std::string_view fsType) { return listed(kPseudoTypes, fsType); }

std::vector<MountEntry> parseMountInfo(std::string_view text) {
    std::vector<MountEntry> out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find('\n', i);
        if (end == std::string_view::npos) end = text.size();
        std::vector<std::string_view> f = fieldsOf(text.substr(i, end - i));
        i = end + 1;
        // The number of optional fields before the dash varies, so type and source are counted
        // from the dash. In "36 25 8:1 / /data rw - ext4 /dev/sda1 rw" the dash has index 6, the
        // least allowed.
        auto dash = std::find(f.begin(), f.end(), std::string_view("-"));
        if (f.size() < 7 || dash == f.end() || f.end() - dash < 3 || dash - f.begin() < 6) continue;
        MountEntry m;
        if (!parseDevice(f[2], m.major, m.minor)) continue;
        // Unescaped only after the split: a blank in the name would otherwise cut it into two
        // fields.
        m.mountPoint = unescape(f[4]);
        m.fsType = std::string(dash[1]);
        m.source = unescape(dash[2]);
        out.push_back(std::move(m));
    }
    return out;
}

std::vector<MountEntry> realFilesystems(const std::vector<MountEntry>& mounts) {
    std::map<std::string, const MountEntry*> visible;  // by mount point: the last mount wins
    for (const MountEntry& m : mounts) visible[m.mountPoint] = &m;
    std::vector<MountEntry> out;
    // Only the covering mount is tested: a tmpfs mounted over a disk at /data takes /data off the
    // list.
    for (const auto& [point, m] : visible)
        if (point == "/" || (!point.empty() && point[0] == '/' && isDriveMount(*m))) out.push_back(*m);
    return out;
}

std::vector<DriveMapping> drivesOfMounts(const std::vector<MountEntry>& mounts, const MountProbes& probes) {
    std::map<std::string, const MountEntry*> visible;  // by mount point: the last mount wins
    for (const MountEntry& m : mounts) visible[m.mountPoint] = &m;
    std::vector<DriveMapping> drives;
    DriveMapping c;
    c.letter = 'C';
    c.hostRoot = "/";
    // C: is added even when the table has no entry for "/"; remote then keeps its default.
    if (auto root = visible.find("/"); root != visible.end()) c.remote = isNetworkFilesystem(root->second->fsType);
    drives.push_back(c);
    char next = 'D';
    for (const auto& [point, m] : visible) {
        if (next > 'Z') break;
        if (point == "/" || point.empty() || point[0] != '/' || !isDriveMount(*m)) continue;
        // a file bind-mounted over a file is no drive; a network mount is not probed, since a
        // server that does not answer would hang the start of the run
        if (!isNetworkFilesystem(m->fsType) && probes.isDirectory && !probes.isDirectory(point)) continue;
        DriveMapping d;
        // The letter is taken only after a mount has passed the tests above, so skipped mounts
        // leave no gap between letters.
        d.letter = next++;
        d.hostRoot = point;
        d.remote = isNetworkFilesystem(m->fsType);
        // Either probe may be left empty: without isDirectory no mount is turned away as a file,
        // without removable no drive is marked removable.
        d.removable = !d.remote && probes.removable && probes.removable(m->major, m->minor);
        drives.push_back(d);
    }
    return drives;
}

}  // namespace qor::platform

namespace qor::platform {

void MountTree::add(const MountEntry& mount) {
    Node* node = &root_;
    for (const std::string& part : splitHost(mount.mountPoint)) {
        // Components on the way get nodes too: adding /mnt/usb alone makes a node for mnt whose
        // mountPoint stays false and which only leads on to usb.
        std::unique_ptr<Node>& child = node->children[part];
        if (!child) child = std::make_unique<Node>();
        node = child.get();
    }
    node->mountPoint = node != &root_;
    // The prefix also catches FUSE types absent from the network table, such as fuseblk, since a
    // user-space process serves them and may not answer.
    node->mayHang = isNetworkFilesystem(mount.fsType) || mount.fsType.rfind("fuse", 0) == 0;
    node->point = mount.mountPoint;
}

MountTree::Node* MountTree::find(const std::string& absolutePath) {
    Node* node = &root_;
    for (const std::string& part : splitHost(absolutePath)) {
        auto it = node->children.find(part);
        if (it == node->children.end()) return nullptr;
        node = it->second.get();
    }
    return node;
}

std::unique_ptr<MountTree> mountTreeOf(const std::vector<MountEntry>& mounts) {
    auto tree = std::make_unique<MountTree>();
    std::map<std::string, const MountEntry*> visible;  // by mount point: the last mount wins
    for (const MountEntry& m : mounts) visible[m.mountPoint] = &m;
    // Pseudo filesystems go in as well, unlike in the drive list: /proc is a mount point to a
    // walk, though no drive.
    for (const auto& [point, m] : visible)
        if (!point.empty() && point[0] == '/') tree->add(*m);
    return tree;
}

}  // namespace qor::platform

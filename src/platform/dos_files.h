// The DOS view of a set of drives that live in host directories: drive letters, paths
// resolved component by component ignoring case, upper-case 8.3 names with stable aliases
// for every host name that is not one, find first/next, attributes, free space and IOCTL.
// Both machines (this host and a simulated PC) use it for their drives.
#pragma once

#include "platform/file.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform {

// DOS file attribute bits.
namespace attr {
inline constexpr std::uint8_t ReadOnly = 0x01;
inline constexpr std::uint8_t Hidden = 0x02;
inline constexpr std::uint8_t System = 0x04;
inline constexpr std::uint8_t Label = 0x08;
inline constexpr std::uint8_t Directory = 0x10;
inline constexpr std::uint8_t Archive = 0x20;
}  // namespace attr

// What the find first / find next services leave in the 43-byte find record: the 21
// reserved bytes are the search state (kept by DirectorySearch), then these.
struct FindRecord {
    std::uint8_t attributes = 0;
    std::uint16_t time = 0;  // packed: hours << 11 | minutes << 5 | seconds / 2
    std::uint16_t date = 0;  // packed: (year - 1980) << 9 | month << 5 | day
    std::uint64_t size = 0;  // 64-bit: files above 4 GiB keep their size
    std::string name;        // upper-case 8.3 name or its alias, at most 12 characters
    std::string hostName;    // the host's own name of the entry
};

// A folder of a directory walk (dos_walk.h): kept by the walk's queue until it is listed;
// it holds its parent chain by name, so that it opens relative to its parent's descriptor.
struct WalkFolder;
using WalkHandle = std::shared_ptr<WalkFolder>;

// One find first / find next sequence.
class DirectorySearch {
public:
    virtual ~DirectorySearch() = default;
    // The next matching entry; false when there are no more.
    virtual bool next(FindRecord& out) = 0;
};

struct DriveMapping {
    char letter = 'C';     // upper case
    std::string hostRoot;  // host directory behind the drive's root
    bool removable = false;
    bool remote = false;
    bool bad = false;                         // the drive exists but is never ready
    std::optional<std::uint64_t> fixedTotal;  // fixed answers of the free-space service
    std::optional<std::uint64_t> fixedFree;
    bool countsReserve = false;  // free space as df counts it (a host mount), see DiskSpace
};

struct DiskSpace {
    std::uint64_t total = 0;
    std::uint64_t free = 0;
    std::uint32_t clusterBytes = 4096;
    // Free blocks the user may not use (root's reserve): neither used nor free as df counts
    // them. 0 where free and available are one (a simulated drive).
    std::uint64_t reserved = 0;
};

class DosFileSystem {
public:
    // `current` is the current drive and directory at start ("C:\WORK"); empty: C:\ when
    // there is a C: drive, else the first drive; kWorkingDirectory: the drive and directory
    // that hold the process's working directory (the drive whose host directory holds it,
    // longest match).
    static constexpr const char* kWorkingDirectory = ".";
    DosFileSystem(std::vector<DriveMapping> drives, const std::string& current);
    // The drives of this host: the working directory picks the current drive and directory.
    static std::vector<DriveMapping> hostDrives();
    ~DosFileSystem();
    DosFileSystem(const DosFileSystem&) = delete;
    DosFileSystem& operator=(const DosFileSystem&) = delete;

    // Network paths \\SERVER\SHARE\... reach the host directory given for the server; its
    // administrative share X$ is its folder X (any case), another share the folder of that name.
    void addServer(const std::string& server, const std::string& hostDirectory);

    // Called by find next, as DOS delivers a user break at its next call, so that a long
    // walk sees Ctrl-C; the machine sets it to its own break poll. Empty: no poll.
    void setBreakPoll(std::function<void()> poll);

    // Drives
    std::vector<char> driveLetters() const;              // in letter order
    const DriveMapping* drive(char letter) const;        // null when there is no such drive
    std::optional<bool> isRemovable(char letter) const;  // IOCTL 4408h; none: invalid drive
    std::optional<bool> isRemote(char letter) const;     // IOCTL 4409h; none: invalid drive
    // Free-space service; none when the drive does not exist or is not ready (a network
    // drive that does not answer within 2 seconds is not ready, and stays so from then on:
    // later calls answer at once instead of waiting and leaving another blocked thread).
    std::optional<DiskSpace> freeSpace(char letter) const;
    // Free space of the disk behind a server's share (\\SERVER\C$), asked under the same
    // time limit as a network drive; none when the share does not exist or is not ready.
    std::optional<DiskSpace> shareSpace(const std::string& dosPath) const;
    // The host query behind the free-space service (statvfs of the drive's host root) and
    // how long a network drive's answer is awaited; tests put a hung mount in its place.
    using SpaceQuery = std::function<std::optional<DiskSpace>(const std::string& hostRoot)>;
    void setSpaceQuery(SpaceQuery query, std::chrono::milliseconds remoteLimit);
    // The first touch of a network drive by any path (its root's attributes and a read of its
    // listing) waits as long for an answer; a drive that misses it is not ready for the rest
    // of the run, as one whose free space came too late. Both calls run in a short-lived
    // child process (time_limit.h). `probeHostRoot` is the host's probe; tests put a hung
    // mount in its place.
    using RootProbe = std::function<bool(const std::string& hostRoot)>;
    void setRootProbe(RootProbe probe);
    static bool probeHostRoot(const std::string& hostRoot);

    // Current drive and directory
    char currentDrive() const;
    bool setCurrentDrive(char letter);
    std::string currentDirectory(char letter) const;  // "\" or "\WORK\SUB", upper case
    bool changeDirectory(const std::string& dosPath);

    // Paths. `fullPath` gives the canonical DOS form "C:\DIR\FILE.TXT" of a path (drive and
    // current directory applied, "." and ".." folded, upper case); the file need not exist.
    std::string fullPath(const std::string& dosPath) const;
    // The host path a DOS path names: existing components matched ignoring case (aliases
    // included), a missing last component taken as written in upper case. None when the
    // drive does not exist or a directory on the way is missing.
    std::optional<std::string> hostPath(const std::string& dosPath) const;
    // The DOS path of a host path, when it lies on one of the drives.
    std::optional<std::string> dosPathOf(const std::string& hostPath) const;

    // Files
    std::unique_ptr<File> open(const std::string& dosPath, OpenMode mode, bool text = false);
    bool remove(const std::string& dosPath);  // files only; a read-only file is refused (13)
    // Moves a file or directory; an existing target file is replaced (atomically).
    bool rename(const std::string& from, const std::string& to);
    bool makeDirectory(const std::string& dosPath);
    std::optional<std::uint8_t> attributes(const std::string& dosPath) const;  // none: not found
    bool setAttributes(const std::string& dosPath, std::uint8_t attributes);
    // Find first: `pattern` is a DOS path whose last component may hold * and ?; `search`
    // the search attributes (hidden, system, directory widen the search as in DOS; the label
    // alone finds nothing: these disks have no volume label). Null when the directory does
    // not exist; an unreadable directory gives no entries. A drive's root lists no "." and
    // "..". What the entries are:
    //  - a directory has the directory attribute only (no archive bit); a file has archive,
    //    read-only when the owner may not write, hidden when its name starts with "."; a
    //    socket, fifo or device is a system file of size 0; user.DOSATTRIB (Samba) wins for
    //    read-only, hidden, system and archive. It is read for every entry of a directory that
    //    carries one itself or has one among its first entries, else only for those first
    //    entries (asking costs as much as the stat).
    //  - a symbolic link to a file is that file; a link to a directory, or a dangling one, is
    //    a plain file of size 0, so no walk follows it;
    //  - a directory on another filesystem than the drive's root (a mount point) is left out;
    //  - one getdents64 pass per directory and one fstatat per entry, relative to the open
    //    directory.
    std::unique_ptr<DirectorySearch> findFirst(const std::string& pattern, std::uint8_t search);
    // The start folder of a directory walk (dos_walk.h) from the directory of a find-first
    // pattern ("C:\DIR\*.*"): its subfolders are then opened relative to it, whatever their
    // depth. Null (lastError set) when the drive or the directory does not exist or is not
    // ready.
    WalkHandle walkStart(const std::string& pattern);
    // Whether the name selection of a walk also matches the host's long names (the host's
    // own file system does; a simulated PC keeps the DOS rules).
    void setLongNames(bool on);
    bool longNames() const;

    // First DOS path "DIR\NAME" along PATH (DOS-form entries are DOS directories, others host
    // directories), or the name in the current directory; none when not found.
    std::optional<std::string> searchPath(const std::string& name, const std::string& pathValue) const;

    // errno-style number of the last failed call (2, 13, 17, 22, 24 ...).
    int lastError() const { return lastError_; }

private:
    std::optional<DiskSpace> askSpace(const DriveMapping& drive) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    mutable int lastError_ = 0;
};

}  // namespace qor::platform

// The folders of a directory walk, each opened relative to its parent's descriptor (openat),
// so that a folder costs the same few system calls at any depth and no host path length
// limits the walk. A folder's listing is read in one getdents64 pass; its entries come with
// their DOS names (aliases made from the listing itself, so that the same listing always
// gives the same aliases) and what the directory says of their type, and are stat'ed only
// when the walk asks for their facts.
//
//     WalkHandle start = files.walkStart("C:\\DIR\\*.*");
//     auto listing = files.listFolder(start, search);
//     for (const WalkEntry* e; listing->next(e);)
//         if (wanted(e->dosName) && listing->describe(*e, record)) ...;   // one fstatat
//         ... listing->child(*e) ...                                       // queue a subfolder
#pragma once

#include "platform/dos_files.h"
#include "platform/host_mounts.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qor::platform {

// What a directory entry is, as the directory itself says (d_type), before any stat.
enum class EntryType { Unknown, Directory, File, Link, Other };

struct WalkEntry {
    std::string dosName;   // upper-case 8.3 name or its alias
    std::string hostName;  // the host's own name
    EntryType type = EntryType::Unknown;
    bool dots = false;        // the "." or ".." entry
    bool mountPoint = false;  // another file system is mounted here
};

struct WalkShared;

// Where a walk starts: the host directory of the start folder, the device of its drive (no
// walk enters another file system), whether it is the drive's root (no "." and ".."), the
// host's mount points (unknown: every folder is checked for its device as it is opened) and
// the node of the start folder among them (null: none at or below it), the break poll called at every entry and the time limit of network touches.
struct WalkStart {
    std::string hostDirectory;
    dev_t device = 0;
    bool driveRoot = false;
    bool mountsKnown = false;
    MountTree::Node* mounts = nullptr;
    std::function<void()> pollBreak;
    std::chrono::milliseconds networkLimit{2000};
};
WalkHandle startWalk(const WalkStart& start);

// The DOS path of a folder below its walk's start folder, "\\NAME\\NAME" (empty for the start
// folder): built when asked for, so that a queued folder keeps only its own names.
std::string dosPathBelowStart(const WalkHandle& folder);

// The full host path of a folder, or of an entry in it: built only when asked for (it may
// be longer than any path the kernel takes).
std::string hostPathOf(const WalkHandle& folder);

// One folder read for a walk.
class FolderListing {
public:
    FolderListing(WalkHandle folder, std::uint8_t search);
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    // 0 when the folder was read; else the errno of the failed open or read (the folder then
    // has no entries).
    int error() const { return error_; }
    // The next entry in the order the file system gives them; "." and ".." first in a folder
    // that is not a drive's root and when the search asks for directories.
    bool next(const WalkEntry*& entry);
    // The facts of an entry as find first / find next gives them: false when the entry is
    // left out (the search attributes exclude it, it vanished, a directory on another file
    // system). A mount point of a network or FUSE file system is touched under the time
    // limit of network drives; one that misses it is left out and not touched again.
    bool describe(const WalkEntry& entry, FindRecord& out);
    // The handle of a subdirectory entry, for the walk's queue.
    WalkHandle child(const WalkEntry& entry) const;
    // The full host path of an entry of this folder.
    std::string hostPath(const WalkEntry& entry) const;

private:
    struct Probe;
    WalkHandle folder_;
    std::uint8_t search_;
    int error_ = 0;
    WalkEntry& addEntry();

    std::vector<WalkEntry> entries_;  // the first count_ are this folder's (the rest: room)
    std::size_t count_ = 0;
    std::size_t index_ = 0;
    std::unique_ptr<Probe> probe_;  // made at the first describe
};

}  // namespace qor::platform

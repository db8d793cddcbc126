#include "platform/dos_walk.h"

#include "platform/dos_attributes.h"
#include "platform/dos_names.h"
#include "platform/dos_time.h"
#include "platform/letter_case.h"
#include "platform/time_limit.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <algorithm>
#include <list>
#include <span>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qor::platform {

// What every folder of one walk shares: the drive's device, the mount points, the
// descriptors held open for opening subfolders, one listing buffer and the clock.
struct WalkShared {
    // Folders hold their descriptor after their listing, so that their subfolders open
    // relative to it; past the budget the oldest is closed (and opened again from its own
    // parent if one of its subfolders still needs it). The budget is half the process's
    // descriptor limit, within these bounds: a wide tree is walked breadth first, and a
    // budget below the width of a level opens most folders twice.
    static constexpr std::size_t kFewestDescriptors = 64;
    static constexpr std::size_t kMostDescriptors = 4096;
    static constexpr std::size_t kListingBuffer = std::size_t{64} * 1024;
    // The first entries of a folder are asked for user.DOSATTRIB in the first folders of a
    // walk; when none of them shows one, later folders are asked only when they carry one
    // themselves (as Samba marks the folders it makes), which saves a call per entry.
    static constexpr int kSampledFolders = 32;

    int sampledFolders = 0;
    bool dosAttribSeen = false;
    // The walk's file system keeps no user extended attributes (ENOTSUP): no folder or entry
    // of it is asked again. A walk never leaves its file system, so one answer holds for all.
    bool dosAttribUnsupported = false;
    std::size_t descriptorBudget = kFewestDescriptors;

    dev_t device = 0;
    bool mountsKnown = false;
    std::function<void()> pollBreak;
    std::chrono::milliseconds networkLimit{2000};
    std::list<WalkFolder*> holding;  // folders holding a descriptor, oldest first
    std::unique_ptr<char[]> buffer{new char[kListingBuffer]};
    // The entries of the last folder listed, handed to the next: their room and the room of
    // their names serve again, so that a listing does not allocate for every long name. The
    // room of a folder of more entries than this is given back with it, so that one large
    // folder does not hold memory for the rest of the walk.
    static constexpr std::size_t kPooledEntries = 4096;
    std::vector<WalkEntry> entryPool;
    DosClock clock;
};

struct WalkFolder {
    std::shared_ptr<WalkShared> shared;
    WalkHandle parent;
    std::string hostName;               // the start folder: its full host path
    std::string dosName;                // empty for the start folder
    MountTree::Node* mounts = nullptr;  // null: no mount point at or below this folder
    bool driveRoot = false;
    int fd = -1;
    int pinned = 0;  // being listed, or opening a subfolder
    std::list<WalkFolder*>::iterator slot;

    ~WalkFolder() {
        closeDescriptor();
        // A long chain of parents goes one by one, not by a recursion as deep as the chain.
        while (parent && parent.use_count() == 1) {
            WalkHandle next = std::move(parent->parent);
            parent.reset();
            parent = std::move(next);
        }
    }

    void closeDescriptor() {
        if (fd < 0) return;
        ::close(fd);
        fd = -1;
        shared->holding.erase(slot);
    }
};

namespace {

constexpr std::uint8_t kNeedsAsking = attr::Hidden | attr::System | attr::Directory;

void makeRoom(WalkShared& shared) {
    for (auto it = shared.holding.begin();
         shared.holding.size() >= shared.descriptorBudget && it != shared.holding.end();) {
        WalkFolder* folder = *it++;
        if (!folder->pinned) folder->closeDescriptor();
    }
}

int openAt(int at, const std::string& name) {
    int fd;
    do {
        fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The folder's descriptor, opened relative to its parent's (opened again first when it was
// closed for the budget); -1 with errno.
int descriptorOf(WalkFolder& folder) {
    if (folder.fd >= 0) return folder.fd;
    int at = AT_FDCWD;
    if (folder.parent) {
        at = descriptorOf(*folder.parent);
        if (at < 0) return -1;
        ++folder.parent->pinned;
    }
    makeRoom(*folder.shared);
    folder.fd = openAt(at, folder.hostName);
    const int error = errno;
    if (folder.parent) --folder.parent->pinned;
    if (folder.fd < 0) {
        errno = error;
        return -1;
    }
    folder.slot = folder.shared->holding.insert(folder.shared->holding.end(), &folder);
    return folder.fd;
}

EntryType typeOf(unsigned char type) {
    switch (type) {
        case DT_DIR: return EntryType::Directory;
        case DT_REG: return EntryType::File;
        case DT_LNK: return EntryType::Link;
        case DT_UNKNOWN: return EntryType::Unknown;
        default: return EntryType::Other;
    }
}

bool isDots(const char* name) { return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)); }

// The names of the open folder with their types, one getdents64 pass; errno on failure.
template <class AddEntry>
int readEntries(int fd, char* buffer, std::size_t size, AddEntry add) {
    for (;;) {
        const ssize_t n = ::getdents64(fd, buffer, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        for (ssize_t at = 0; at < n;) {
            auto* entry = reinterpret_cast<struct dirent64*>(buffer + at);
            at += entry->d_reclen;
            if (isDots(entry->d_name)) continue;
            WalkEntry& e = add();
            e.hostName.assign(entry->d_name);
            e.type = typeOf(entry->d_type);
        }
    }
}

// The DOS names of a listing, from the listing alone: the same names always give the same
// aliases, so nothing of a folder needs to be kept once it is listed.
void nameEntries(std::span<WalkEntry> entries) {
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (WalkEntry& e : entries) names.push_back(std::move(e.hostName));  // lent, given back below
    if (dosnames::allPlainNames(names)) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entries[i].hostName = std::move(names[i]);
            entries[i].dosName.assign(entries[i].hostName);
            for (char& c : entries[i].dosName) c = upperLetter(c);
        }
        return;
    }
    dosnames::AliasTable table;
    std::vector<std::string> dos = dosnames::assignDosNames(names, table, false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].hostName = std::move(names[i]);
        entries[i].dosName = std::move(dos[i]);
    }
}

MountTree::Node* mountChild(MountTree::Node* mounts, const std::string& name) {
    if (!mounts) return nullptr;
    auto it = mounts->children.find(name);
    return it == mounts->children.end() ? nullptr : it->second.get();
}

// A mount point that may hang answers a stat within the limit, asked in a child process;
// one that misses it is not asked again.
bool mountAnswers(MountTree::Node& mount, std::chrono::milliseconds limit) {
    if (!mount.mayHang) return true;
    if (mount.unanswered) return false;
    const std::string point = mount.point;
    const LimitedAnswer answer = answerInChild(
        [&point] {
            struct stat st {};
            return std::string(::lstat(point.c_str(), &st) == 0 ? "1" : "0");
        },
        limit);
    if (answer.late) mount.unanswered = true;
    return !answer.late;
}

std::size_t descriptorBudget() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return WalkShared::kFewestDescriptors;
    if (limit.rlim_cur == RLIM_INFINITY) return WalkShared::kMostDescriptors;
    return std::clamp<std::size_t>(static_cast<std::size_t>(limit.rlim_cur / 2), WalkShared::kFewestDescriptors,
                                   WalkShared::kMostDescriptors);
}

}  // namespace

WalkHandle startWalk(const WalkStart& start) {
    auto shared = std::make_shared<WalkShared>();
    shared->device = start.device;
    shared->descriptorBudget = descriptorBudget();
    shared->mountsKnown = start.mountsKnown;
    shared->pollBreak = start.pollBreak;
    shared->networkLimit = start.networkLimit;
    auto folder = std::make_shared<WalkFolder>();
    folder->shared = std::move(shared);
    folder->hostName = start.hostDirectory;
    folder->driveRoot = start.driveRoot;
    folder->mounts = start.mounts;
    return folder;
}

std::string dosPathBelowStart(const WalkHandle& folder) {
    std::vector<const std::string*> names;
    for (const WalkFolder* f = folder.get(); f && f->parent; f = f->parent.get()) names.push_back(&f->dosName);
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) out.append(1, '\\').append(**it);
    return out;
}

std::string hostPathOf(const WalkHandle& folder) {
    std::vector<const std::string*> names;
    for (const WalkFolder* f = folder.get(); f; f = f->parent.get()) names.push_back(&f->hostName);
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!out.empty() && out.back() != '/') out.push_back('/');
        out.append(**it);
    }
    return out;
}

namespace {

// How a folder's entries are asked for user.DOSATTRIB: in full when the folder carries one
// itself, its first entries while the walk still samples or has seen one, none at all on a
// file system that keeps no user attributes.
XattrProbe folderProbe(int fd, WalkShared& walk) {
    if (walk.dosAttribUnsupported) {
        XattrProbe none(false, 0);
        none.unsupported();
        return none;
    }
    const DosAttribMark mark = directoryDosAttrib(fd);
    XattrProbe probe(
        mark == DosAttribMark::Carried,
        walk.dosAttribSeen || walk.sampledFolders < WalkShared::kSampledFolders ? XattrProbe::kFirstEntries : 0);
    if (mark == DosAttribMark::Unsupported) probe.unsupported();
    return probe;
}

}  // namespace

struct FolderListing::Probe {
    Probe(int fd, WalkShared& walk) : shared(walk), xattr(folderProbe(fd, walk)) { ++shared.sampledFolders; }
    ~Probe() {
        if (xattr.seen()) shared.dosAttribSeen = true;
        if (xattr.refused()) shared.dosAttribUnsupported = true;
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
    WalkShared& shared;
    XattrProbe xattr;
};

FolderListing::FolderListing(WalkHandle folder, std::uint8_t search) : folder_(std::move(folder)), search_(search) {
    ++folder_->pinned;
    entries_.swap(folder_->shared->entryPool);
    const int fd = descriptorOf(*folder_);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    if (folder_->parent && !folder_->shared->mountsKnown) {
        // Without the mount table, a folder on another file system shows itself here.
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_dev != folder_->shared->device) return;
    }
    if (!folder_->driveRoot && (search_ & attr::Directory)) {
        for (const char* dots : {".", ".."}) {
            WalkEntry& e = addEntry();
            e.dosName = e.hostName = dots;
            e.type = EntryType::Directory;
            e.dots = true;
        }
    }
    const std::size_t first = count_;
    error_ = readEntries(fd, folder_->shared->buffer.get(), WalkShared::kListingBuffer,
                         [this]() -> WalkEntry& { return addEntry(); });
    if (error_) count_ = first;
    nameEntries(std::span<WalkEntry>(entries_).subspan(first, count_ - first));
    for (std::size_t i = first; i < count_; ++i) {
        const MountTree::Node* mount = mountChild(folder_->mounts, entries_[i].hostName);
        entries_[i].mountPoint = mount && mount->mountPoint;
    }
}

FolderListing::~FolderListing() {
    --folder_->pinned;
    std::vector<WalkEntry>& pool = folder_->shared->entryPool;
    if (entries_.capacity() >= pool.capacity() && entries_.capacity() <= WalkShared::kPooledEntries)
        pool.swap(entries_);
}

// A pooled entry made ready for the next name; its name strings keep their room.
WalkEntry& FolderListing::addEntry() {
    if (count_ == entries_.size()) entries_.emplace_back();
    WalkEntry& e = entries_[count_++];
    e.type = EntryType::Unknown;
    e.dots = false;
    e.mountPoint = false;
    return e;
}

bool FolderListing::next(const WalkEntry*& entry) {
    if (folder_->shared->pollBreak) folder_->shared->pollBreak();
    if (search_ == attr::Label || index_ >= count_) return false;
    entry = &entries_[index_++];
    return true;
}

bool FolderListing::describe(const WalkEntry& entry, FindRecord& out) {
    if (folder_->fd < 0) return false;
    EntryFacts facts;
    if (entry.dots) {
        facts.attributes = attr::Directory;
        facts.directory = true;
    } else {
        if (entry.mountPoint &&
            !mountAnswers(*mountChild(folder_->mounts, entry.hostName), folder_->shared->networkLimit))
            return false;
        if (!probe_) probe_ = std::make_unique<Probe>(folder_->fd, *folder_->shared);
        const EntryKind kind = describeEntry(folder_->fd, entry.hostName.c_str(), &folder_->shared->device,
                                             probe_->xattr, facts, entry.type == EntryType::Link);
        if (kind != EntryKind::Listed) return false;
        if (facts.directory && entry.mountPoint) return false;  // never entered: another file system
    }
    if (facts.attributes & kNeedsAsking & ~search_) return false;
    const DosStamp stamp = folder_->shared->clock.pack(facts.modified);
    out.attributes = facts.attributes;
    out.date = stamp.date;
    out.time = stamp.time;
    out.size = facts.size;
    out.name = entry.dosName;
    return true;
}

WalkHandle FolderListing::child(const WalkEntry& entry) const {
    auto folder = std::make_shared<WalkFolder>();
    folder->shared = folder_->shared;
    folder->parent = folder_;
    folder->hostName = entry.hostName;
    folder->dosName = entry.dosName;
    folder->mounts = mountChild(folder_->mounts, entry.hostName);
    return folder;
}

std::string FolderListing::hostPath(const WalkEntry& entry) const {
    std::string out = hostPathOf(folder_);
    if (out.empty() || out.back() != '/') out.push_back('/');
    return out + entry.hostName;
}

}  // namespace qor::platform

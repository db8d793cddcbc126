// DosFileSystem: drives mapped onto host directories, DOS paths resolved against them.
#include "platform/dos_files.h"

#include "platform/dos_attributes.h"
#include "platform/dos_directory_names.h"
#include "platform/dos_find.h"
#include "platform/dos_host_paths.h"
#include "platform/dos_listing.h"
#include "platform/dos_names.h"
#include "platform/dos_path.h"
#include "platform/dos_space.h"
#include "platform/dos_walk.h"
#include "platform/host_mounts.h"
#include "platform/time_limit.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>
#include <sys/stat.h>

namespace qor::platform {
namespace {

// As DOS: a directory never opens as a file, and a read-only file opens for reading only
// (even for root, whom the host's permissions do not stop).
bool refusedAsDos(const std::string& host, OpenMode mode) {
    // A path that cannot be described is not refused here, so the open that follows decides
    // between creating it and failing. The read-only bit counts only when writing.
    const bool writing = mode != OpenMode::Read && mode != OpenMode::ReadOwn;
    std::optional<EntryFacts> facts = describePath(host, writing);
    return facts && (facts->directory || (writing && (facts->attributes & attr::ReadOnly)));
}

// Default of Impl::remoteLimit, which bounds the root probe, the free-space queries of network
// drives and shares, and the network limit handed to a walk; setSpaceQuery replaces it.
constexpr std::chrono::milliseconds kRemoteAnswerLimit{2000};

}  // namespace

// The const methods of DosFileSystem change this state too, through the pointer, since asking
// about a drive can record that it came too late. The path methods here report failure through
// errno, which their callers copy to lastError_, so a call that could change errno must not come
// between.
struct DosFileSystem::Impl {
    // Filled by the constructor and not changed afterwards, so the pointers that find() and
    // drive() give out stay valid as long as the file system. A letter occurs once.
    std::vector<DriveMapping> drives;  // in letter order, host roots normalised
    char current = 'C';
    // Keyed by upper-case letter; a drive without an entry is at its root.
    std::map<char, std::string> currentDirs;  // "\" or "\DIR"
    HostDirectoryNames names;
    std::map<std::string, std::string> servers;  // upper-case server name -> host directory
    std::function<void()> pollBreak;
    SpaceQuery spaceQuery = statDiskSpace;
    RootProbe rootProbe = probeHostRoot;
    std::chrono::milliseconds remoteLimit = kRemoteAnswerLimit;
    // Shares have the letter 0, so `answered`, which goes by letter, could not tell one from
    // another.
    std::set<std::string> unansweredShares;  // server shares whose free space came too late, by host root
    // Network drives touched so far: true when they answered in time; false for those that
    // did not (not ready for the rest of the run).
    std::map<char, bool> answered;
    bool longNames = false;
    // The host's mount points, read at the first walk; null when the mount table cannot be read.
    std::unique_ptr<MountTree> mounts;
    // Kept apart from `mounts` because a null tree also stands for a failed read, which is not
    // tried again.
    bool mountsRead = false;

    // Parses the table once and hands the same tree to later walks, so a mount made after the
    // first walk is not in it. Impl keeps ownership of the tree.
    MountTree* mountTree() {
        if (!mountsRead) {
            mountsRead = true;
            std::ifstream in("/proc/self/mountinfo");
            std::ostringstream text;
            text << in.rdbuf();
            if (in && !text.str().empty()) mounts = mountTreeOf(parseMountInfo(text.str()));
        }
        return mounts.get();
    }

    // The first touch of a network drive (its root's attributes and listing) runs under the
    // time limit, in a child process; the drive is not ready when the answer is late.
    bool answering(const DriveMapping& drive) {
        // Local drives and shares (letter 0) pass without a probe.
        if (!drive.remote || drive.letter == 0) return true;
        if (auto known = answered.find(drive.letter); known != answered.end()) return known->second;
        const std::string root = drive.hostRoot;
        const RootProbe probe = rootProbe;
        // Only lateness is judged: a root that fails quickly gives "0" and still counts as
        // answering, so the operation that follows meets the host's error itself. The verdict is
        // stored either way, so a drive is probed once at most.
        const LimitedAnswer answer = answerInChild([&] { return std::string(probe(root) ? "1" : "0"); }, remoteLimit);
        answered[drive.letter] = !answer.late;
        return !answer.late;
    }

    // Expects an upper-case letter; DosFileSystem::drive folds the case before it calls this.
    const DriveMapping* find(char letter) const {
        for (const DriveMapping& d : drives)
            if (d.letter == letter) return &d;
        return nullptr;
    }

    std::string currentDirOf(char letter) const {
        auto it = currentDirs.find(letter);
        return it == currentDirs.end() ? "\\" : it->second;
    }

    // The drive is worked out first because each one has its own current directory: with C:
    // current and D: at \WORK, "D:A.TXT" becomes D:\WORK\A.TXT.
    DosPath parse(const std::string& dosPath) const {
        char letter = driveOfPath(dosPath, current);
        return parseDosPath(dosPath, current, currentDirOf(letter));
    }

    // Host directory of the first `count` components; none (errno set) when one is missing.
    std::optional<std::string> hostDirectory(const DriveMapping& drive, const std::vector<std::string>& parts,
                                             std::size_t count) {
        return names.directory(drive.hostRoot, parts, count);
    }

    // The drive, or the share of a network path, that a path lies on; none (errno set) when
    // there is none or it is not ready. A share X$ of a server is its folder X.
    std::optional<DriveMapping> mappingFor(const DosPath& path) {
        // For the share C$ the folder "C" is tried first, and a folder literally called "C$" only
        // when that is missing. The match must also be a directory, as a file cannot serve as a
        // root.
        if (path.isNetwork()) {
            auto server = servers.find(path.server);
            std::optional<std::string> folder;
            if (server != servers.end() && !path.share.empty()) {
                std::string share = path.share;
                if (share.size() == 2 && share[1] == '$') folder = names.match(server->second, share.substr(0, 1));
                if (!folder) folder = names.match(server->second, share);
            }
            if (!folder || !isHostDirectory(joinHost(server->second, *folder))) {
                errno = ENOENT;
                return std::nullopt;
            }
            // Built for this call and not part of `drives`, which is why the method returns a
            // mapping by value rather than a pointer.
            DriveMapping share;
            share.letter = 0;
            share.hostRoot = joinHost(server->second, *folder);
            share.remote = true;
            return share;
        }
        const DriveMapping* drive = find(path.drive);
        // A bad drive is refused before answering() could start a probe for it. ENODEV means there
        // is no such drive, EIO that it is bad or came too late.
        if (!drive || drive->bad || !answering(*drive)) {
            errno = drive ? EIO : ENODEV;
            return std::nullopt;
        }
        return *drive;
    }

    // The host path of a DOS path: a missing last component is taken in upper case.
    std::optional<std::string> hostPath(const DosPath& path) {
        // With the root /srv/c holding a folder "Work", C:\WORK\NEW.TXT gives /srv/c/Work/NEW.TXT
        // even when no such file exists. A result therefore does not prove that the last component
        // is there: callers check it or let the system call fail.
        std::optional<DriveMapping> drive = mappingFor(path);
        if (!drive) return std::nullopt;
        if (path.parts.empty()) return drive->hostRoot;
        std::optional<std::string> dir = hostDirectory(*drive, path.parts, path.parts.size() - 1);
        if (!dir) return std::nullopt;
        std::optional<std::string> name = names.match(*dir, path.parts.back());
        return joinHost(*dir, name ? *name : path.parts.back());
    }

    // The longest root that holds the path wins: with /srv and /srv/data both mapped, /srv/data/a
    // belongs to the second. Between equal roots the lower letter stays, as only a longer root
    // replaces it.
    std::optional<std::string> dosPathOf(const std::string& hostPath) {
        std::string path = normalHostPath(hostPath);
        const DriveMapping* best = nullptr;
        std::string rest;
        for (const DriveMapping& d : drives) {
            std::optional<std::string> under = hostPathBelow(d.hostRoot, path);
            if (under && (!best || d.hostRoot.size() > best->hostRoot.size())) {
                best = &d;
                rest = *under;
            }
        }
        if (!best) return std::nullopt;
        std::string out = std::string(1, best->letter) + ":";
        std::string host = best->hostRoot;
        std::vector<std::string> parts = splitHost(rest);
        // `host` descends by host names while `out` gathers DOS names, because the DOS name of a
        // part is looked up in the directory that holds it.
        for (const std::string& part : parts) {
            out.push_back('\\');
            out.append(names.dosNameOf(host, part));
            host = joinHost(host, part);
        }
        // A root keeps its backslash, as "D:" alone would mean the current directory of that
        // drive.
        return parts.empty() ? out + "\\" : out;
    }
};

DosFileSystem::DosFileSystem(std::vector<DriveMapping> drives, const std::string& current)
    : impl_(std::make_unique<Impl>()) {
    // Letters are folded before sorting, so that "d" and "D" count as one drive below.
    for (DriveMapping& d : drives) {
        if (d.letter >= 'a' && d.letter <= 'z') d.letter = static_cast<char>(d.letter - 'a' + 'A');
        d.hostRoot = normalHostPath(d.hostRoot);
    }
    // The stable sort keeps the given order among equal letters and unique keeps the first of
    // them: d=/a, C=/b, D=/c leaves C=/b and D=/a.
    std::stable_sort(drives.begin(), drives.end(),
                     [](const DriveMapping& a, const DriveMapping& b) { return a.letter < b.letter; });
    drives.erase(std::unique(drives.begin(), drives.end(),
                             [](const DriveMapping& a, const DriveMapping& b) { return a.letter == b.letter; }),
                 drives.end());
    impl_->drives = std::move(drives);
    // C: is current when it exists or when there are no drives at all, which keeps front() off an
    // empty list; otherwise the lowest letter is.
    impl_->current = impl_->find('C') || impl_->drives.empty() ? 'C' : impl_->drives.front().letter;
    std::string start = current;
    if (current == kWorkingDirectory) start = impl_->dosPathOf(workingDirectory()).value_or("");
    // A start on an unknown drive, or a working directory outside the drives, leaves the default.
    // The directory is not looked up on the host, and a relative one counts from the root.
    if (!start.empty()) {
        DosPath path = parseDosPath(start, impl_->current, "\\");
        if (impl_->find(path.drive)) {
            impl_->current = path.drive;
            impl_->currentDirs[path.drive] = path.directoryText();
        }
    }
}

DosFileSystem::~DosFileSystem() = default;

void DosFileSystem::addServer(const std::string& server, const std::string& hostDirectory) {
    impl_->servers[dosnames::upperAscii(server)] = normalHostPath(hostDirectory);
}

void DosFileSystem::setBreakPoll(std::function<void()> poll) { impl_->pollBreak = std::move(poll); }

std::vector<char> DosFileSystem::driveLetters() const {
    std::vector<char> out;
    for (const DriveMapping& d : impl_->drives) out.push_back(d.letter);
    return out;
}

const DriveMapping* DosFileSystem::drive(char letter) const {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    return impl_->find(letter);
}

std::optional<bool> DosFileSystem::isRemovable(char letter) const {
    const DriveMapping* d = drive(letter);
    if (!d) return std::nullopt;
    return d->removable;
}

std::optional<bool> DosFileSystem::isRemote(char letter) const {
    const DriveMapping* d = drive(letter);
    if (!d) return std::nullopt;
    return d->remote;
}

std::optional<DiskSpace> DosFileSystem::freeSpace(char letter) const {
    const DriveMapping* d = drive(letter);
    if (!d || d->bad) {
        lastError_ = d ? EIO : ENODEV;
        return std::nullopt;
    }
    // With both figures fixed the host is not asked, so such a drive answers without waiting. With
    // one fixed, the query must still succeed to supply the other.
    std::optional<DiskSpace> space = d->fixedTotal && d->fixedFree ? DiskSpace{} : askSpace(*d);
    if (!space) {
        lastError_ = EIO;
        return std::nullopt;
    }
    if (d->fixedTotal) space->total = *d->fixedTotal;
    if (d->fixedFree) space->free = *d->fixedFree;
    // The reserve belongs to the real disk's figures and would not fit a fixed one: a fixed total
    // of 1000 with a queried free of 300 and reserve of 50 gives 1000, 300 and 0.
    if (!d->countsReserve || d->fixedTotal || d->fixedFree) space->reserved = 0;
    return space;
}

// A network drive is asked under the time limit; one that once answered too late is not
// asked again, as every further try would wait as long and leave one more thread hanging.
std::optional<DiskSpace> DosFileSystem::askSpace(const DriveMapping& d) const {
    const std::string& root = d.hostRoot;
    if (!d.remote) return impl_->spaceQuery(root);
    // A drive with no entry yet is asked all the same; only a recorded false refuses it.
    if (auto known = impl_->answered.find(d.letter); known != impl_->answered.end() && !known->second)
        return std::nullopt;
    // The lambda holds its own copies of query and root, because a late query may still be running
    // after this call has returned.
    TimedSpace answer = awaitSpace([query = impl_->spaceQuery, root] { return query(root); }, impl_->remoteLimit);
    // The same map serves answering(), so a late free-space answer also makes the drive's paths
    // fail with EIO from then on.
    if (answer.late) impl_->answered[d.letter] = false;
    return answer.space;
}

std::optional<DiskSpace> DosFileSystem::shareSpace(const std::string& dosPath) const {
    const DosPath path = impl_->parse(dosPath);
    const std::optional<DriveMapping> share = path.isNetwork() ? impl_->mappingFor(path) : std::nullopt;
    // A path that is not a network path ends here too, with ENOENT.
    if (!share || impl_->unansweredShares.count(share->hostRoot)) {
        lastError_ = share ? EIO : ENOENT;
        return std::nullopt;
    }
    TimedSpace answer =
        awaitSpace([query = impl_->spaceQuery, root = share->hostRoot] { return query(root); }, impl_->remoteLimit);
    // Only lateness bars the share for good; a query that fails in time is asked again at the next
    // call.
    if (answer.late) impl_->unansweredShares.insert(share->hostRoot);
    if (!answer.space) lastError_ = EIO;
    return answer.space;
}

void DosFileSystem::setSpaceQuery(SpaceQuery query, std::chrono::milliseconds remoteLimit) {
    impl_->spaceQuery = std::move(query);
    impl_->remoteLimit = remoteLimit;
}

void DosFileSystem::setRootProbe(RootProbe probe) { impl_->rootProbe = std::move(probe); }

bool DosFileSystem::probeHostRoot(const std::string& hostRoot) {
    struct stat st {};
    if (::stat(hostRoot.c_str(), &st) != 0) return false;
    // The attributes alone are not enough: the listing is read as well, since later searches
    // depend on it. The descriptor is closed whether or not the read succeeds.
    const int fd = openDirectory(hostRoot);
    if (fd < 0) return false;
    std::vector<std::string> names;
    const bool listed = readDirectoryNames(fd, names);
    ::close(fd);
    return listed;
}

char DosFileSystem::currentDrive() const { return impl_->current; }

bool DosFileSystem::setCurrentDrive(char letter) {
    const DriveMapping* d = drive(letter);
    if (!d) {
        lastError_ = ENODEV;
        return false;
    }
    // Takes the mapping's letter, not the argument, which may be lower case. Readiness is not
    // checked here; the first path used on the drive finds out.
    impl_->current = d->letter;
    return true;
}

std::string DosFileSystem::currentDirectory(char letter) const {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    return impl_->currentDirOf(letter);
}

bool DosFileSystem::changeDirectory(const std::string& dosPath) {
    DosPath path = impl_->parse(dosPath);
    std::optional<std::string> host = path.isNetwork() ? std::nullopt : impl_->hostPath(path);
    // hostPath also succeeds for a missing last component or a file, so this test turns both into
    // ENOENT.
    if (!host || !isHostDirectory(*host)) {
        lastError_ = host ? ENOENT : errno;
        return false;
    }
    // Only the directory of the path's own drive changes; naming D:\X while C: is current leaves
    // C: current.
    impl_->currentDirs[path.drive] = path.directoryText();
    return true;
}

std::string DosFileSystem::fullPath(const std::string& dosPath) const { return impl_->parse(dosPath).text(); }

std::optional<std::string> DosFileSystem::hostPath(const std::string& dosPath) const {
    std::optional<std::string> host = impl_->hostPath(impl_->parse(dosPath));
    if (!host) lastError_ = errno;
    return host;
}

std::optional<std::string> DosFileSystem::dosPathOf(const std::string& hostPath) const {
    return impl_->dosPathOf(hostPath);
}

std::unique_ptr<File> DosFileSystem::open(const std::string& dosPath, OpenMode mode, bool text) {
    std::optional<std::string> host = hostPath(dosPath);
    if (!host) return nullptr;
    // Tested before openHostFile, so that a writing mode does not reach a read-only file. When
    // hostPath failed, it has already set lastError_.
    if (refusedAsDos(*host, mode)) {
        lastError_ = EACCES;
        return nullptr;
    }
    std::unique_ptr<File> file = openHostFile(*host, mode, text);
    if (!file) lastError_ = errno;
    return file;
}

bool DosFileSystem::remove(const std::string& dosPath) {
    std::optional<std::string> host = hostPath(dosPath);
    if (!host) return false;
    std::optional<EntryFacts> facts = describePath(*host);
    // A missing file has no facts and goes on to unlink, which supplies the error number.
    if (facts && (facts->directory || (facts->attributes & attr::ReadOnly))) {
        lastError_ = EACCES;  // as DOS: directories and read-only files are not deleted
        return false;
    }
    if (::unlink(host->c_str()) != 0) {
        lastError_ = errno;
        return false;
    }
    return true;
}

bool DosFileSystem::rename(const std::string& from, const std::string& to) {
    std::optional<std::string> source = hostPath(from);
    // The target is resolved only once the source was, so lastError_ keeps the number of the first
    // failure.
    std::optional<std::string> target = source ? hostPath(to) : std::nullopt;
    if (!source || !target) return false;
    // Names that differ only in case, or a name and its alias, resolve to the same host entry.
    // Nothing is renamed then, and the call succeeds if the entry exists.
    if (*source == *target) return existsOnHost(*source) || (lastError_ = ENOENT, false);
    if (::rename(source->c_str(), target->c_str()) != 0) {
        lastError_ = errno;
        return false;
    }
    return true;
}

bool DosFileSystem::makeDirectory(const std::string& dosPath) {
    std::optional<std::string> host = hostPath(dosPath);
    if (!host) return false;
    // The process's umask narrows 0777. An existing entry that matches in another case resolves to
    // its host name, so mkdir fails with EEXIST instead of making a twin.
    if (::mkdir(host->c_str(), 0777) != 0) {
        lastError_ = errno;
        return false;
    }
    return true;
}

std::optional<std::uint8_t> DosFileSystem::attributes(const std::string& dosPath) const {
    std::optional<std::string> host = hostPath(dosPath);
    if (!host) return std::nullopt;
    std::optional<EntryFacts> facts = describePath(*host);
    if (!facts) {
        lastError_ = errno;
        return std::nullopt;
    }
    return facts->attributes;
}

bool DosFileSystem::setAttributes(const std::string& dosPath, std::uint8_t attributes) {
    std::optional<std::string> host = hostPath(dosPath);
    if (!host) return false;
    struct stat st {};
    if (::lstat(host->c_str(), &st) != 0) {
        lastError_ = errno;
        return false;
    }
    if (S_ISLNK(st.st_mode)) {  // a planted link never passes the change to what it points at
        lastError_ = ELOOP;
        return false;
    }
    const bool readOnly = attributes & attr::ReadOnly;
    // Only the owner's write bit moves: 0644 becomes 0444 when set read-only, and 0444 becomes
    // 0644 when cleared. The mask drops the file type bits that st_mode also holds.
    const mode_t mode = (readOnly ? (st.st_mode & ~mode_t{S_IWUSR}) : (st.st_mode | S_IWUSR)) & 07777;
    auto applyMode = [&] {
        // An unchanged mode skips chmod, so a caller who may not change the mode does not fail
        // over nothing.
        if (mode == (st.st_mode & 07777) || ::chmod(host->c_str(), mode) == 0) return true;
        lastError_ = errno;
        return false;
    };
    // Extended attributes need write permission: set them while the file is writable.
    if (!readOnly && !applyMode()) return false;
    // Read-only is left out because the mode carries it. A plain file with natural attributes 0x20
    // that is set to 0x21 needs just the chmod, while 0x22 differs in the hidden bit and is
    // written out.
    constexpr std::uint8_t kExtra = attr::Hidden | attr::System | attr::Archive;
    std::optional<EntryFacts> natural = describePath(*host, false);
    bool differs = natural && (natural->attributes & kExtra) != (attributes & kExtra);
    // An attribute already stored is rewritten even when the natural ones would do, or its old
    // value would go on overriding them.
    if (differs || hasDosAttrib(*host)) writeDosAttrib(*host, attributes);  // refused: accepted all the same
    // Write permission is taken away last, after the extended attribute is in place.
    return !readOnly || applyMode();
}

namespace {

// The host path with every link resolved, as the mount table names mount points.
std::optional<std::string> resolvedHostPath(const std::string& path) {
    // With a null buffer realpath allocates the result, which has to be freed here.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return std::nullopt;
    std::string out(resolved);
    std::free(resolved);
    return out;
}

}  // namespace

WalkHandle DosFileSystem::walkStart(const std::string& pattern) {
    DosPath path = impl_->parse(pattern);
    std::optional<DriveMapping> d = impl_->mappingFor(path);
    // The last component is the pattern, so the directory is made of those before it. The empty
    // case is tested because size() - 1 would wrap round.
    std::optional<std::string> dir =
        d ? impl_->hostDirectory(*d, path.parts, path.parts.empty() ? 0 : path.parts.size() - 1) : std::nullopt;
    struct stat st {};
    if (!dir || ::stat(dir->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        lastError_ = dir ? ENOENT : errno;
        return nullptr;
    }
    WalkStart start;
    start.hostDirectory = *dir;
    struct stat root {};
    // When the root cannot be read, the start folder's own device is the one to compare with.
    start.device = ::stat(d->hostRoot.c_str(), &root) == 0 ? root.st_dev : st.st_dev;
    // "C:\*.*" has one part and lies in the root; "C:\DIR\*.*" has two.
    start.driveRoot = path.parts.size() <= 1;
    MountTree* mounts = impl_->mountTree();
    std::optional<std::string> resolved = mounts ? resolvedHostPath(*dir) : std::nullopt;
    // Tells whether a lookup took place at all, which a null `mounts` alone would leave open.
    start.mountsKnown = resolved.has_value();
    start.mounts = resolved ? mounts->find(*resolved) : nullptr;
    start.pollBreak = impl_->pollBreak;
    start.networkLimit = impl_->remoteLimit;
    return startWalk(start);
}

void DosFileSystem::setLongNames(bool on) { impl_->longNames = on; }
bool DosFileSystem::longNames() const { return impl_->longNames; }

std::unique_ptr<DirectorySearch> DosFileSystem::findFirst(const std::string& pattern, std::uint8_t search) {
    DosPath path = impl_->parse(pattern);
    std::optional<DriveMapping> d = impl_->mappingFor(path);
    if (!d) {
        lastError_ = errno;
        return nullptr;
    }
    FindSetup setup;
    setup.pattern = path.parts.empty() ? std::string() : path.parts.back();
    setup.search = search;
    setup.driveRoot = path.parts.size() <= 1;
    std::optional<std::string> dir =
        impl_->hostDirectory(*d, path.parts, path.parts.empty() ? 0 : path.parts.size() - 1);
    if (!dir) {
        lastError_ = errno;
        return nullptr;
    }
    struct stat root {};
    setup.driveDevice = ::stat(d->hostRoot.c_str(), &root) == 0 ? root.st_dev : 0;
    setup.dirfd = openDirectory(*dir);
    // A directory without read permission still gives a search, with dirfd at -1 and no names, so
    // the caller sees an empty directory. Other failures end the call.
    if (setup.dirfd < 0 && errno != EACCES && errno != EPERM) {
        lastError_ = errno;
        return nullptr;
    }
    // A listing that breaks off is dropped whole rather than searched in part.
    if (setup.dirfd >= 0 && !readDirectoryNames(setup.dirfd, setup.hostNames)) setup.hostNames.clear();
    // Must stay in the order of hostNames, as the search reads both lists with one index.
    setup.dosNames = impl_->names.dosNames(*dir, setup.hostNames);
    setup.cache = impl_->names.cache();
    setup.hostDirectory = *dir;
    setup.pollBreak = impl_->pollBreak;
    // The search takes over dirfd with the setup and closes it.
    return makeDirectorySearch(std::move(setup));
}

}  // namespace qor::platform

#include "platform/dos_directory_names.h"

#include "platform/dos_host_paths.h"
#include "platform/dos_listing.h"
#include "platform/dos_names.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace qor::platform {
namespace {

// How long a directory must have stood unchanged before its snapshot answers alone: longer
// than the step of the coarsest clock a directory's time is kept in (FAT counts in steps of
// 2 seconds; a network file system stamps by its server's clock). The file system's type is
// not asked: a server that stopped answering would hold the question.
constexpr long long kClockStepNanoseconds = 3'000'000'000;

long long nanosecondsBetween(const timespec& from, const timespec& to) {
    return (static_cast<long long>(to.tv_sec) - from.tv_sec) * 1'000'000'000LL + (to.tv_nsec - from.tv_nsec);
}

bool unchanged(const DirectorySnapshot& snap, const struct stat& st) {
    return snap.device == st.st_dev && snap.inode == st.st_ino && snap.modified.tv_sec == st.st_mtim.tv_sec &&
           snap.modified.tv_nsec == st.st_mtim.tv_nsec;
}

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The host name a settled snapshot gives a component, in the order the probes and the
// listing would find it: as typed, an 8.3 name in lower case, the DOS name, any case.
std::optional<std::string> lookUp(const DirectorySnapshot& snap, const std::string& component) {
    if (snap.hostNames.count(component)) return component;
    if (dosnames::isValid83(component)) {
        std::string lower = lowerAscii(component);
        if (snap.hostNames.count(lower)) return lower;
    }
    if (auto it = snap.byDosName.find(component); it != snap.byDosName.end()) return it->second;
    if (auto it = snap.byUpperName.find(component); it != snap.byUpperName.end()) return it->second;
    return std::nullopt;
}

// The keys of a root and the first n of its DOS components: one text, each key a prefix of
// it. A NUL separates them, as neither a host path nor a component holds one.
struct DirectoryKeys {
    std::string text;
    std::vector<std::size_t> ends;  // ends[n]: the length of the key of n components

    DirectoryKeys(const std::string& root, const std::vector<std::string>& parts, std::size_t count) : text(root) {
        ends.push_back(text.size());
        for (std::size_t i = 0; i < count; ++i) {
            text.append(1, '\0').append(parts[i]);
            ends.push_back(text.size());
        }
    }
    std::string of(std::size_t n) const { return text.substr(0, ends[n]); }
};

}  // namespace

std::vector<std::string> HostDirectoryNames::dosNames(const std::string& hostDir,
                                                      const std::vector<std::string>& names) {
    auto table = cache_->aliases.find(hostDir);
    if (table == cache_->aliases.end() && dosnames::allPlainNames(names)) {
        std::vector<std::string> out;
        out.reserve(names.size());
        for (const std::string& name : names) out.push_back(dosnames::upperAscii(name));
        return out;
    }
    return dosnames::assignDosNames(names, cache_->aliases[hostDir]);
}

// Cheapest first: subdirectories met by searches, aliases handed out, a settled snapshot of
// the directory (one stat, and a name that is not there costs no probe), the name as it
// stands or in lower case, and only then the directory's names.
std::optional<std::string> HostDirectoryNames::match(const std::string& hostDir, const std::string& component) {
    if (auto dirs = cache_->subdirectories.find(hostDir); dirs != cache_->subdirectories.end()) {
        if (auto it = dirs->second.find(component); it != dirs->second.end()) {
            if (existsOnHost(joinHost(hostDir, it->second))) return it->second;
            dirs->second.erase(it);
        }
    }
    if (auto table = cache_->aliases.find(hostDir); table != cache_->aliases.end()) {
        if (auto it = table->second.hostOf.find(component);
            it != table->second.hostOf.end() && existsOnHost(joinHost(hostDir, it->second)))
            return it->second;
    }
    struct stat st {};
    bool statted = false;
    if (const DirectorySnapshot* snap = settledListing(hostDir, st, statted)) return lookUp(*snap, component);
    if (existsOnHost(joinHost(hostDir, component))) return component;
    // an 8.3 name in lower case is the common Linux spelling of it
    if (dosnames::isValid83(component)) {
        std::string lower = lowerAscii(component);
        if (lower != component && existsOnHost(joinHost(hostDir, lower))) return lower;
    }
    return matchByListing(hostDir, component, statted ? &st : nullptr);
}

// The snapshot of `hostDir` when it is settled and the directory has not changed since;
// `st` and `statted` tell the stat taken to see that, if one was.
const DirectorySnapshot* HostDirectoryNames::settledListing(const std::string& hostDir, struct stat& st,
                                                            bool& statted) const {
    auto it = cache_->listings.find(hostDir);
    if (it == cache_->listings.end()) return nullptr;
    statted = ::stat(hostDir.c_str(), &st) == 0;
    return statted && it->second.settled && unchanged(it->second, st) ? &it->second : nullptr;
}

std::optional<std::string> HostDirectoryNames::matchByListing(const std::string& hostDir, const std::string& component,
                                                              const struct stat* known) {
    struct stat st {};
    if (known)
        st = *known;
    else if (::stat(hostDir.c_str(), &st) != 0)
        return std::nullopt;
    auto it = cache_->listings.find(hostDir);
    if (it == cache_->listings.end() || !unchanged(it->second, st)) {
        DirectorySnapshot fresh;
        if (!readSnapshot(hostDir, st, fresh)) {
            if (it != cache_->listings.end()) cache_->listings.erase(it);
            return std::nullopt;
        }
        it = cache_->listings.insert_or_assign(hostDir, std::move(fresh)).first;
    }
    const DirectorySnapshot& snap = it->second;
    if (auto found = snap.byDosName.find(component); found != snap.byDosName.end()) return found->second;
    if (auto found = snap.byUpperName.find(component); found != snap.byUpperName.end()) return found->second;
    return std::nullopt;
}

bool HostDirectoryNames::readSnapshot(const std::string& hostDir, const struct stat& st, DirectorySnapshot& snap) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);  // before the read: a change after it gets a later time
    int fd = openDirectory(hostDir);
    if (fd < 0) return false;
    std::vector<std::string> names;
    const bool read = readDirectoryNames(fd, names);
    ::close(fd);
    if (!read) return false;
    std::vector<std::string> dos = dosNames(hostDir, names);
    snap.byDosName.reserve(names.size());
    snap.byUpperName.reserve(names.size());
    snap.hostNames.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        snap.byDosName.emplace(std::move(dos[i]), names[i]);
        auto [it, fresh] = snap.byUpperName.emplace(dosnames::upperAscii(names[i]), names[i]);
        if (!fresh && names[i] < it->second) it->second = names[i];
        snap.hostNames.insert(std::move(names[i]));
    }
    snap.device = st.st_dev;
    snap.inode = st.st_ino;
    snap.modified = st.st_mtim;
    snap.settled = nanosecondsBetween(st.st_mtim, now) > kClockStepNanoseconds;
    return true;
}

// A name that is not there is its upper case, without reading the directory's names.
std::string HostDirectoryNames::dosNameOf(const std::string& hostDir, const std::string& hostName) {
    if (auto table = cache_->aliases.find(hostDir); table != cache_->aliases.end()) {
        if (auto it = table->second.aliasOf.find(hostName); it != table->second.aliasOf.end()) return it->second;
    }
    if (!existsOnHost(joinHost(hostDir, hostName))) return dosnames::upperAscii(hostName);
    int fd = openDirectory(hostDir);
    std::vector<std::string> names;
    bool read = fd >= 0 && readDirectoryNames(fd, names);
    if (fd >= 0) ::close(fd);
    auto at = std::find(names.begin(), names.end(), hostName);
    if (!read || at == names.end()) return dosnames::upperAscii(hostName);
    return dosNames(hostDir, names)[static_cast<std::size_t>(at - names.begin())];
}

// From the longest part of the path resolved before; when that directory has gone, the whole
// path again from the root.
std::optional<std::string> HostDirectoryNames::directory(const std::string& root, const std::vector<std::string>& parts,
                                                         std::size_t count) {
    if (count == 0) return root;
    const DirectoryKeys keys(root, parts, count);
    std::unordered_map<std::string, std::string>& known = cache_->directories;
    std::size_t from = count;
    auto at = known.find(keys.of(from));
    while (at == known.end() && --from > 0) at = known.find(keys.of(from));
    if (from == count) {
        if (isHostDirectory(at->second)) return at->second;
        known.erase(at);
        from = 0;
    }
    auto resolve = [&](std::string host, std::size_t first) -> std::optional<std::string> {
        for (std::size_t i = first; i < count; ++i) {
            std::optional<std::string> name = match(host, parts[i]);
            if (!name) return std::nullopt;
            host = joinHost(host, *name);
            if (!isHostDirectory(host)) return std::nullopt;
            known.insert_or_assign(keys.of(i + 1), host);
        }
        return host;
    };
    const std::string start = from > 0 ? at->second : root;
    std::optional<std::string> found = resolve(start, from);
    if (!found && from > 0 && !isHostDirectory(start)) {
        known.erase(keys.of(from));
        found = resolve(root, 0);
    }
    if (!found) errno = ENOENT;
    return found;
}

}  // namespace qor::platform

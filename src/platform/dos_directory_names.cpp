#include "platform/dos_directory_names.h"

#include "platform/dos_host_paths.h"
#include "platform/dos_listing.h"
#include "platform/dos_names.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace qor::platform {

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

// Cheapest first: subdirectories met by searches, aliases handed out, the name as it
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
    if (existsOnHost(joinHost(hostDir, component))) return component;
    // an 8.3 name in lower case is the common Linux spelling of it
    if (dosnames::isValid83(component)) {
        std::string lower = component;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (lower != component && existsOnHost(joinHost(hostDir, lower))) return lower;
    }
    return matchByListing(hostDir, component);
}

std::optional<std::string> HostDirectoryNames::matchByListing(const std::string& hostDir,
                                                              const std::string& component) {
    DirectorySnapshot& snap = cache_->lastRead;
    struct stat st {};
    if (::stat(hostDir.c_str(), &st) != 0) return std::nullopt;
    bool current = snap.directory == hostDir && snap.device == st.st_dev && snap.inode == st.st_ino &&
                   snap.modified.tv_sec == st.st_mtim.tv_sec && snap.modified.tv_nsec == st.st_mtim.tv_nsec;
    if (!current && !readSnapshot(hostDir, st, snap)) return std::nullopt;
    if (auto it = snap.byDosName.find(component); it != snap.byDosName.end()) return it->second;
    if (auto it = snap.byUpperName.find(component); it != snap.byUpperName.end()) return it->second;
    return std::nullopt;
}

bool HostDirectoryNames::readSnapshot(const std::string& hostDir, const struct stat& st, DirectorySnapshot& snap) {
    snap = DirectorySnapshot{};
    int fd = openDirectory(hostDir);
    if (fd < 0) return false;
    std::vector<std::string> names;
    bool read = readDirectoryNames(fd, names);
    ::close(fd);
    if (!read) return false;
    std::vector<std::string> dos = dosNames(hostDir, names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        snap.byDosName.emplace(dos[i], names[i]);
        auto [it, fresh] = snap.byUpperName.emplace(dosnames::upperAscii(names[i]), names[i]);
        if (!fresh && names[i] < it->second) it->second = names[i];
    }
    snap.directory = hostDir;
    snap.device = st.st_dev;
    snap.inode = st.st_ino;
    snap.modified = st.st_mtim;
    return true;
}

std::string HostDirectoryNames::dosNameOf(const std::string& hostDir, const std::string& hostName) {
    if (auto table = cache_->aliases.find(hostDir); table != cache_->aliases.end()) {
        if (auto it = table->second.aliasOf.find(hostName); it != table->second.aliasOf.end()) return it->second;
    }
    int fd = openDirectory(hostDir);
    std::vector<std::string> names;
    bool read = fd >= 0 && readDirectoryNames(fd, names);
    if (fd >= 0) ::close(fd);
    auto at = std::find(names.begin(), names.end(), hostName);
    if (!read || at == names.end()) return dosnames::upperAscii(hostName);
    return dosNames(hostDir, names)[static_cast<std::size_t>(at - names.begin())];
}

}  // namespace qor::platform

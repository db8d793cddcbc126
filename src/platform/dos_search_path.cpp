// DosFileSystem::searchPath: a file in the current directory, else along PATH.
#include "platform/dos_files.h"

#include "platform/dos_host_paths.h"
#include "platform/dos_listing.h"
#include "platform/dos_names.h"

#include <cctype>
#include <cerrno>
#include <unistd.h>

namespace qor::platform {
namespace {

// A drive letter and colon, or a backslash: a DOS directory; anything else a host one.
bool isDosFormEntry(const std::string& entry) {
    return (entry.size() >= 2 && entry[1] == ':' && std::isalpha(static_cast<unsigned char>(entry[0]))) ||
           entry.find('\\') != std::string::npos;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i <= text.size()) {
        std::size_t end = text.find(separator, i);
        if (end == std::string::npos) end = text.size();
        if (end > i) out.push_back(text.substr(i, end - i));
        i = end + 1;
    }
    return out;
}

bool isHostFile(const std::string& path) { return existsOnHost(path) && !isHostDirectory(path); }

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The entry of a host directory named `name` in any case: as typed or in lower case
// without listing the directory, else the first match in byte order.
std::optional<std::string> hostNameIgnoringCase(const std::string& dir, const std::string& name) {
    if (isHostFile(joinHost(dir, name))) return name;
    const std::string lower = lowerAscii(name);
    if (dosnames::isValid83(dosnames::upperAscii(name)) && isHostFile(joinHost(dir, lower))) return lower;
    int fd = openDirectory(dir);
    if (fd < 0) return std::nullopt;
    std::vector<std::string> names;
    bool read = readDirectoryNames(fd, names);
    ::close(fd);
    std::optional<std::string> best;
    for (const std::string& entry : names)
        if (read && dosnames::equalsIgnoringCase(entry, name) && (!best || entry < *best) && isHostFile(joinHost(dir, entry)))
            best = entry;
    return best;
}

// The last component of a DOS path.
std::string lastComponent(const std::string& dosPath) { return dosPath.substr(dosPath.find_last_of('\\') + 1); }

}  // namespace

std::optional<std::string> DosFileSystem::searchPath(const std::string& name, const std::string& pathValue) const {
    // A DOS directory: the file's DOS path written from the directory as given.
    auto inDosDirectory = [&](const std::string& dir) -> std::optional<std::string> {
        std::string full = fullPath(dir);
        std::string candidate = full + (full.back() == '\\' ? "" : "\\") + name;
        std::optional<std::string> host = hostPath(candidate);
        if (!host || !isHostFile(*host)) return std::nullopt;
        std::optional<std::string> dos = dosPathOf(*host);
        std::string fileName = dos ? lastComponent(*dos) : dosnames::upperAscii(name);
        return full + (full.back() == '\\' ? "" : "\\") + fileName;
    };
    // A host directory: its DOS path when it lies on a drive, else the host path. The DOS
    // names of a directory are built only once the file is known to be in it.
    auto inHostDirectory = [&](const std::string& dir) -> std::optional<std::string> {
        if (!isHostDirectory(dir)) return std::nullopt;
        const std::string host = normalHostPath(dir);
        std::optional<std::string> hostName = hostNameIgnoringCase(host, name);
        if (!hostName) return std::nullopt;
        if (std::optional<std::string> dos = dosPathOf(dir)) return inDosDirectory(*dos);
        return joinHost(host, *hostName);
    };
    if (std::optional<std::string> here = inDosDirectory(fullPath(""))) return here;
    for (const std::string& entry : split(pathValue, ';')) {
        if (isDosFormEntry(entry)) {
            if (auto found = inDosDirectory(entry)) return found;
            continue;
        }
        for (const std::string& dir : split(entry, ':'))
            if (auto found = inHostDirectory(dir)) return found;
    }
    lastError_ = ENOENT;
    return std::nullopt;
}

}  // namespace qor::platform

// DosFileSystem::searchPath: a file in the current directory, else along PATH.
#include "platform/dos_files.h"

#include "platform/dos_host_paths.h"
#include "platform/dos_names.h"

#include <cctype>
#include <cerrno>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

// The entry of a host directory named `name` as typed or in lower case, the spellings a
// Linux directory on PATH uses; found with a probe each, never by listing the directory.
std::optional<std::string> hostNameOnPath(const std::string& dir, const std::string& name) {
    if (isHostFile(joinHost(dir, name))) return name;
    const std::string lower = lowerAscii(name);
    if (lower != name && isHostFile(joinHost(dir, lower))) return lower;
    return std::nullopt;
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
    std::set<std::pair<dev_t, ino_t>> searched;  // /bin and /usr/bin are often one directory
    auto inHostDirectory = [&](const std::string& dir) -> std::optional<std::string> {
        struct stat st {};
        if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
        if (!searched.insert({st.st_dev, st.st_ino}).second) return std::nullopt;
        const std::string host = normalHostPath(dir);
        std::optional<std::string> hostName = hostNameOnPath(host, name);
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

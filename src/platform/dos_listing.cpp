/*
 * Opens a host directory and collects its entry names in blocks, the descriptor from openDirectory
 * being what readDirectoryNames reads.
 */
#include "platform/dos_listing.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace qor::platform {

// Names are appended, and those gathered before a failed read stay in `names`. Reading goes on
// from the descriptor's current position.
bool readDirectoryNames(int dirfd, std::vector<std::string>& names) {
    std::vector<char> buffer(std::size_t{64} * 1024);
    for (;;) {
        ssize_t n = ::getdents64(dirfd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        for (ssize_t at = 0; at < n;) {
            auto* entry = reinterpret_cast<struct dirent64*>(buffer.data() + at);
            // Records vary in length, so step on before the dot entries are skipped, or the loop
            // would never leave them.
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            names.emplace_back(name);
        }
    }
}

int openDirectory(const std::string& hostPath) {
    int fd;
    do {
        fd = ::open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace qor::platform

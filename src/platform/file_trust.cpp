/*
 * Looks first at the file and then at its folder, and for each at write permission before
 * ownership. The first finding is returned as text, so an empty string means that no check
 * objected. A failed stat gives the system's error text, which callers see as one more reason.
 */
#include "platform/file_trust.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace qor::platform {
namespace {

// Others are tested before group, so mode 0666 reports "writable by others".
std::string writableBy(const struct stat& st) {
    if (st.st_mode & S_IWOTH) return "writable by others";
    if (st.st_mode & S_IWGRP) return "writable by group";
    return {};
}

bool trustedOwner(const struct stat& st) { return st.st_uid == 0 || st.st_uid == ::geteuid(); }

std::string folderOf(const std::string& hostPath) {
    // "/etc/a.conf" gives "/etc", "/a.conf" gives "/" and a bare "a.conf" gives ".".
    const auto slash = hostPath.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

}  // namespace

std::string looseConfiguration(const std::string& hostPath) {
    struct stat file {};
    if (::stat(hostPath.c_str(), &file) != 0) return std::strerror(errno);
    if (std::string why = writableBy(file); !why.empty()) return why;
    if (!trustedOwner(file)) return "owned by user " + std::to_string(file.st_uid);
    struct stat folder {};
    if (::stat(folderOf(hostPath).c_str(), &folder) != 0) return std::strerror(errno);
    if (std::string why = writableBy(folder); !why.empty()) return "its folder is " + why;
    if (!trustedOwner(folder)) return "its folder is owned by user " + std::to_string(folder.st_uid);
    return {};
}

}  // namespace qor::platform

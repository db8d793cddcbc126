#include "platform/host_program_files.h"

#include "platform/dos_time.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qor::platform {

namespace {

constexpr mode_t kAnyExecuteBit = S_IXUSR | S_IXGRP | S_IXOTH;

}  // namespace

std::optional<HostFileFacts> hostFileFacts(const std::string& hostPath) {
    struct stat st {};
    if (::lstat(hostPath.c_str(), &st) != 0) return std::nullopt;
    HostFileFacts facts;
    facts.regular = S_ISREG(st.st_mode);
    facts.executable = (st.st_mode & kAnyExecuteBit) != 0;
    facts.size = static_cast<std::uint64_t>(st.st_size);
    DosClock clock;
    const DosStamp stamp = clock.pack(st.st_mtime);
    facts.year = 1980 + (stamp.date >> 9);
    facts.month = (stamp.date >> 5) & 0x0F;
    facts.day = stamp.date & 0x1F;
    facts.device = static_cast<std::uint64_t>(st.st_dev);
    facts.inode = static_cast<std::uint64_t>(st.st_ino);
    return facts;
}

bool startsAsProgram(const std::string& hostPath) {
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    char head[4] = {};
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    if (got >= 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0) return true;
    return got >= 2 && head[0] == '#' && head[1] == '!';
}

bool isExecutableFile(const std::string& hostPath) {
    struct stat st {};
    return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & kAnyExecuteBit) != 0;
}

bool renameHostFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool makeHostDirectory(const std::string& hostPath) {
    if (::mkdir(hostPath.c_str(), 0755) == 0) return true;
    struct stat st {};
    return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace qor::platform

/*
 * Gives a test a small disk of its own and fills it. mountSmallDisk makes sure of the private
 * mount namespace before it mounts the tmpfs. Set-up failures come back as text, whereas
 * unmounting and filling report nothing.
 */
#include "support/fault_support.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace qortest {

std::string privateMountNamespace() {
    // The static runs the set-up once per process and keeps its result, a failure included, so
    // later calls do not unshare again.
    static std::string why = [] {
        if (::geteuid() != 0) return std::string("needs root to mount a small file system");
        if (::unshare(CLONE_NEWNS) != 0) return "no mount namespace (" + std::string(std::strerror(errno)) + ")";
        // Without this, mounts made here could spread back to the parent namespace where mounts
        // are shared.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return "cannot make the mounts private (" + std::string(std::strerror(errno)) + ")";
        return std::string();
    }();
    return why;
}

std::string mountSmallDisk(const std::filesystem::path& at, std::uint64_t bytes) {
    if (std::string why = privateMountNamespace(); !why.empty()) return why;
    std::filesystem::create_directories(at);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return "cannot mount a tmpfs (" + std::string(std::strerror(errno)) + ")";
    return {};
}

void unmountDisk(const std::filesystem::path& at) { ::umount2(at.c_str(), MNT_DETACH); }

void fillDisk(const std::filesystem::path& filler, std::uint64_t leaveFree) {
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::vector<char> block(4096, 'f');
    off_t size = 0;
    for (;;) {
        const ssize_t n = ::write(fd, block.data(), block.size());
        if (n <= 0) break;
        size += n;
    }
    // A file of 1048576 bytes with leaveFree 8192 is cut to 1040384; a leaveFree of the full size
    // or more empties it.
    const off_t keep = size > static_cast<off_t>(leaveFree) ? size - static_cast<off_t>(leaveFree) : 0;
    if (::ftruncate(fd, keep) != 0) {}
    ::close(fd);
}

}  // namespace qortest

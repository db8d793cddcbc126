/*
 * Keeps finished runs as files in one folder, using POSIX calls that report failure through errno.
 * A writer fills a hidden temporary file, and keeping it syncs the data, renames the file and then
 * syncs the folder, in that order, so a listed name stands for complete content. The sending side
 * takes the lock, lists the names, reads each file, and then removes it or renames it aside. The
 * process id inside a temporary name is what later lets a cleanup tell a dead writer's file from a
 * live one's.
 */
#include "platform/spool_folder.h"

#include <algorithm>
#include <string_view>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qor::platform {
namespace {

constexpr const char* LockName = "SPOOL.LCK";

std::string joined(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Makes a rename or removal in the folder itself durable, since syncing a file does not cover its
// directory entry. The errno of fsync is put back after close, which could overwrite it.
bool syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    // A write may take only part of the bytes, so the loop goes on from `done`. Empty input
    // succeeds without a call.
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // A write of zero bytes sets no errno, so one is supplied for the caller to report.
            if (wrote == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool isDirectory(const std::string& path) {
    struct stat facts {};
    return ::stat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode);
}

}  // namespace

bool makeSpoolFolder(const std::string& hostFolder) {
    if (isDirectory(hostFolder)) return true;
    for (std::size_t slash = hostFolder.find('/', 1); slash != std::string::npos;
         slash = hostFolder.find('/', slash + 1)) {
        const std::string parent = hostFolder.substr(0, slash);
        // EEXIST is no failure here: another process may have made the folder between the check
        // and mkdir.
        if (!isDirectory(parent) && ::mkdir(parent.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    if (::mkdir(hostFolder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    // EEXIST also comes from a plain file of that name, hence this second look.
    if (isDirectory(hostFolder)) return true;
    errno = ENOTDIR;
    return false;
}

std::unique_ptr<SpoolFileWriter> SpoolFileWriter::create(const std::string& hostFolder, const std::string& name) {
    // For "A.RUN" in process 412 the name is ".A.RUN.412.TMP". The leading dot hides it from
    // spooledNames, and removeStaleSpoolTemporaries reads the 412 back.
    const std::string temporary = joined(hostFolder, "." + name + "." + std::to_string(::getpid()) + ".TMP");
    const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    return std::unique_ptr<SpoolFileWriter>(new SpoolFileWriter(hostFolder, temporary, name, fd));
}

SpoolFileWriter::~SpoolFileWriter() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(temporary_.c_str());
}

bool SpoolFileWriter::append(const std::string& bytes) { return fd_ >= 0 && writeAll(fd_, bytes); }

// pread leaves the file position alone, so a later append still continues at the end.
std::int64_t SpoolFileWriter::readAt(std::int64_t offset, char* into, std::size_t count) {
    for (;;) {
        const ssize_t got = ::pread(fd_, into, count, static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR) return got;
    }
}

bool SpoolFileWriter::keep() {
    bool ok = ::fsync(fd_) == 0;
    int error = errno;
    if (::close(fd_) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // From here the destructor has nothing left to do, so it cannot unlink a file that was renamed
    // into place.
    fd_ = -1;
    if (ok && ::rename(temporary_.c_str(), joined(folder_, name_).c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary_.c_str());
        errno = error;
        return false;
    }
    return syncFolder(folder_);
}

std::vector<std::string> spooledNames(const std::string& hostFolder, const std::string& suffix) {
    std::vector<std::string> names;
    DIR* folder = ::opendir(hostFolder.c_str());
    if (!folder) return names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        // A name that consists of the suffix alone is not listed.
        if (name.size() > suffix.size() && name.front() != '.' &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    }
    ::closedir(folder);
    // readdir gives no particular order.
    std::sort(names.begin(), names.end());
    return names;
}

void removeStaleSpoolTemporaries(const std::string& hostFolder) {
    DIR* folder = ::opendir(hostFolder.c_str());
    if (!folder) return;
    std::vector<std::string> stale;
    constexpr std::string_view Suffix = ".TMP";
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.front() != '.' || name.size() <= Suffix.size() + 1 || !name.ends_with(Suffix)) continue;
        const std::string rest = name.substr(0, name.size() - Suffix.size());
        // ".A.RUN.412.TMP" leaves ".A.RUN.412", whose last dot is at 6, giving 412. With
        // ".412.TMP" the last dot is the leading one, so the file is skipped.
        const std::size_t dot = rest.rfind('.');
        if (dot == std::string::npos || dot == 0) continue;
        const long pid = std::strtol(rest.c_str() + dot + 1, nullptr, 10);
        // Signal 0 only tests whether the process exists. EPERM means it lives under another user,
        // so only ESRCH marks the file stale. Zero and negative ids would address process groups.
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) stale.push_back(name);
    }
    ::closedir(folder);
    for (const std::string& name : stale) ::unlink(joined(hostFolder, name).c_str());
}

std::optional<std::string> readSpoolFile(const std::string& hostFolder, const std::string& name) {
    const int fd = ::open(joined(hostFolder, name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.append(block, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

bool removeSpoolFile(const std::string& hostFolder, const std::string& name) {
    // A file already gone counts as removed, so a repeated call succeeds.
    if (::unlink(joined(hostFolder, name).c_str()) != 0 && errno != ENOENT) return false;
    return syncFolder(hostFolder);
}

bool setSpoolFileAside(const std::string& hostFolder, const std::string& name, const std::string& newName) {
    return ::rename(joined(hostFolder, name).c_str(), joined(hostFolder, newName).c_str()) == 0 &&
           syncFolder(hostFolder);
}

SpoolLock::~SpoolLock() {
    if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
}

std::optional<SpoolLock> SpoolLock::take(const std::string& hostFolder, std::chrono::milliseconds limit) {
    // Close-on-exec keeps a program started from here from inheriting the descriptor and holding
    // the lock on.
    const int fd = ::open(joined(hostFolder, LockName).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // The lock is tried before the clock is checked, so a limit of zero still gets one
        // attempt. With 50 ms the tries fall at about 0, 20, 40 and 60 ms.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return SpoolLock(fd);
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (std::chrono::steady_clock::now() >= until) {
            errno = EAGAIN;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return std::nullopt;
}

}  // namespace qor::platform

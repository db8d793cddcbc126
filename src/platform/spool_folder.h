// The spool folder: runs kept on this machine while their database server cannot be
// reached, one file per run. A file is written under a temporary name, put on the medium and
// renamed into place, so a spooled run is whole or absent; a lock file lets one sender at a
// time through, and a sender that dies gives its lock up with its process.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform {

// Makes `hostFolder` and its parents when missing (the last one private to its owner).
// False (errno set) when it cannot be made or is no directory.
bool makeSpoolFolder(const std::string& hostFolder);

// A spool file being written: under a temporary name of its own (which no listing shows)
// until it is kept, then renamed into place whole. Removed unless kept.
class SpoolFileWriter {
public:
    SpoolFileWriter(const SpoolFileWriter&) = delete;
    SpoolFileWriter& operator=(const SpoolFileWriter&) = delete;
    ~SpoolFileWriter();
    // Null (errno set) when it cannot be made.
    static std::unique_ptr<SpoolFileWriter> create(const std::string& hostFolder, const std::string& name);
    bool append(const std::string& bytes);  // false (errno set) on a short or failed write
    // Up to `count` bytes of what it holds, from `offset`; -1 (errno set) on an error.
    std::int64_t readAt(std::int64_t offset, char* into, std::size_t count);
    // Puts the file on the medium and renames it into place; false (errno set) when a step
    // fails, and the file is removed then.
    bool keep();

private:
    SpoolFileWriter(std::string folder, std::string temporary, std::string name, int fd)
        : folder_(std::move(folder)), temporary_(std::move(temporary)), name_(std::move(name)), fd_(fd) {}
    std::string folder_, temporary_, name_;
    int fd_ = -1;
};

// The names of the spooled runs in `hostFolder` that end in `suffix`, in name order.
std::vector<std::string> spooledNames(const std::string& hostFolder, const std::string& suffix);

// Removes the temporary files of writers that died before their rename (their process is
// gone).
void removeStaleSpoolTemporaries(const std::string& hostFolder);

// The whole file; none (errno set) when it cannot be read.
std::optional<std::string> readSpoolFile(const std::string& hostFolder, const std::string& name);

// Removes a spooled run once its server has it, and syncs the folder.
bool removeSpoolFile(const std::string& hostFolder, const std::string& name);

// Renames a spooled run that cannot be read aside (to `newName`), so that it is kept and no
// longer sent.
bool setSpoolFileAside(const std::string& hostFolder, const std::string& name, const std::string& newName);

// The sending lock of a spool folder, held while the object lives.
class SpoolLock {
public:
    SpoolLock(const SpoolLock&) = delete;
    SpoolLock& operator=(const SpoolLock&) = delete;
    ~SpoolLock();
    // Waits up to `limit` for the lock; none (errno set, EAGAIN when the wait ran out).
    static std::optional<SpoolLock> take(const std::string& hostFolder, std::chrono::milliseconds limit);
    SpoolLock(SpoolLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    SpoolLock& operator=(SpoolLock&&) = delete;

private:
    explicit SpoolLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace qor::platform

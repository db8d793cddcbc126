// An open file of the machine. Binary files move bytes as they stand; text files turn
// "\n" into CR LF on write and drop the CR of CR LF on read, and their reading ends at a
// Ctrl-Z (1Ah), as DOS text mode does.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qor::platform {

enum class OpenMode {
    Read,       // existing file, read only
    ReadWrite,  // existing file, read and write
    Create,     // create or empty, read and write
    Append,     // create when missing, every write goes to the end
    CreateNew,  // create, read and write; fails (EEXIST) when the file exists
    ReadOwn,    // existing file, read only, refused as every writing mode is (below)
};

// Every mode but Read refuses a symbolic link at the name (ELOOP), even a dangling one, and
// anything that is not a regular file (ENOTREGULAR): a name planted in a shared folder never
// turns a write or a creation elsewhere.
inline constexpr int ENOTREGULAR = 1000;

class File {
public:
    virtual ~File() = default;

    // Bytes read (0 at the end), or -1 on a read error.
    virtual std::int64_t read(void* buffer, std::size_t count) = 0;
    // True when every byte was written.
    virtual bool write(const void* data, std::size_t count) = 0;
    bool write(const std::string& text) { return write(text.data(), text.size()); }

    virtual bool seek(std::int64_t offset) = 0;  // from the start; offsets count file bytes, also in text mode
    virtual std::int64_t tell() = 0;
    virtual std::int64_t size() = 0;  // -1 on error
    virtual bool truncate(std::int64_t length) = 0;
    virtual bool flush() = 0;

    // Whole-file advisory lock shared between processes (fcntl on the host). Blocks until
    // granted. Exclusive for writers; shared for readers that must not see half a record.
    virtual bool lock(bool exclusive) = 0;
    virtual bool unlock() = 0;
    // An exclusive lock taken only when nobody holds one: false at once when another
    // descriptor or process has the file locked.
    virtual bool tryLock() { return lock(true); }
    // As lock(), giving up after `limit` (false, errno EAGAIN) when others hold the file.
    virtual bool lockWithin(bool exclusive, std::chrono::milliseconds limit) {
        (void)limit;
        return lock(exclusive);
    }
    // Puts what was written on the medium before it returns (fdatasync on the host), so that
    // a power loss cannot reorder it with later writes.
    virtual bool sync() { return flush(); }

    // True when the open file is the one with that device and inode number (the file a name
    // stands for now may have been replaced since the open).
    virtual bool isFile(std::uint64_t device, std::uint64_t inode) {
        (void)device;
        (void)inode;
        return true;
    }

    virtual bool close() = 0;  // also done by the destructor; false when the close failed
    virtual const std::string& hostPath() const = 0;
};

// Opens a file by its host path (for the dBASE library's tests and for files that live
// outside every drive, such as the machine profile). Null when it cannot be opened; errno
// tells why.
std::unique_ptr<File> openHostFile(const std::string& hostPath, OpenMode mode, bool text = false);

// True for the errors of a name refused for what it is (a link, not a regular file).
bool isRefusedName(int error);
// True when a symbolic link, or anything else that is no regular file or folder, stands at
// the name (for code that opens through a library of its own).
bool refusedNameAt(const std::string& hostPath);

// Removes a file by its host path; false (errno set) when it cannot.
bool removeHostFile(const std::string& hostPath);

}  // namespace qor::platform

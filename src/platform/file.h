// An open file of the machine. Binary files move bytes as they stand; text files turn
// "\n" into CR LF on write and drop the CR of CR LF on read, and their reading ends at a
// Ctrl-Z (1Ah), as DOS text mode does.
#pragma once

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
};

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
    virtual std::int64_t size() = 0;              // -1 on error
    virtual bool truncate(std::int64_t length) = 0;
    virtual bool flush() = 0;

    // Whole-file advisory lock shared between processes (fcntl on the host). Blocks until
    // granted. Exclusive for writers; shared for readers that must not see half a record.
    virtual bool lock(bool exclusive) = 0;
    virtual bool unlock() = 0;
    // An exclusive lock taken only when nobody holds one: false at once when another
    // descriptor or process has the file locked.
    virtual bool tryLock() { return lock(true); }
    // Puts what was written on the medium before it returns (fdatasync on the host), so that
    // a power loss cannot reorder it with later writes.
    virtual bool sync() { return flush(); }

    virtual bool close() = 0;  // also done by the destructor; false when the close failed
    virtual const std::string& hostPath() const = 0;
};

// Opens a file by its host path (for the dBASE library's tests and for files that live
// outside every drive, such as the machine profile). Null when it cannot be opened; errno
// tells why.
std::unique_ptr<File> openHostFile(const std::string& hostPath, OpenMode mode, bool text = false);

// Removes a file by its host path; false (errno set) when it cannot.
bool removeHostFile(const std::string& hostPath);

}  // namespace qor::platform

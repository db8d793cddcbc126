// platform::File on a host file descriptor: binary or DOS text mode, 64-bit offsets,
// whole-file advisory locks.
#include "platform/file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <thread>
#include <vector>

namespace qor::platform {
namespace {

int openFlags(OpenMode mode) {
    switch (mode) {
        case OpenMode::Read:
        case OpenMode::ReadOwn: return O_RDONLY;
        case OpenMode::ReadWrite: return O_RDWR;
        case OpenMode::Create: return O_RDWR | O_CREAT | O_TRUNC;
        case OpenMode::Append: return O_RDWR | O_CREAT | O_APPEND;
        case OpenMode::CreateNew: return O_RDWR | O_CREAT | O_EXCL;
    }
    return O_RDONLY;
}

bool writeAll(int fd, const char* data, std::size_t count) {
    while (count > 0) {
        ssize_t n = ::write(fd, data, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// Whole-file record lock. Open-file-description locks belong to the descriptor, so two
// descriptors of one process exclude each other as two processes do, and closing another
// descriptor of the same file does not drop them; kernels without them get process locks.
// `wait` false: a lock held elsewhere fails at once (EAGAIN or EACCES).
bool setLock(int fd, short type, bool wait = true) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EINVAL) return false;
        break;
    }
    fl.l_pid = 0;
    while (::fcntl(fd, wait ? F_SETLKW : F_SETLK, &fl) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

class HostFile final : public File {
public:
    HostFile(int fd, std::string path, bool text) : fd_(fd), path_(std::move(path)), text_(text) {}
    ~HostFile() override { close(); }

    std::int64_t read(void* buffer, std::size_t count) override {
        if (fd_ < 0) return fail(EBADF);
        return text_ ? readText(static_cast<char*>(buffer), count) : readRaw(buffer, count);
    }

    bool write(const void* data, std::size_t count) override {
        if (fd_ < 0) return fail(EBADF) == 0;
        if (!dropReadAhead()) return false;
        const char* bytes = static_cast<const char*>(data);
        if (!text_) return writeAll(fd_, bytes, count);
        std::string out;
        out.reserve(count + count / 16 + 2);
        for (std::size_t i = 0; i < count; ++i) {
            if (bytes[i] == '\n') out.push_back('\r');
            out.push_back(bytes[i]);
        }
        return writeAll(fd_, out.data(), out.size());
    }

    bool seek(std::int64_t offset) override {
        if (fd_ < 0 || offset < 0) return fail(fd_ < 0 ? EBADF : EINVAL) == 0;
        ahead_.clear();
        aheadPos_ = 0;
        return ::lseek(fd_, offset, SEEK_SET) >= 0;
    }

    std::int64_t tell() override {
        if (fd_ < 0) return fail(EBADF);
        off_t pos = ::lseek(fd_, 0, SEEK_CUR);
        if (pos < 0) return -1;
        return static_cast<std::int64_t>(pos) - static_cast<std::int64_t>(ahead_.size() - aheadPos_);
    }

    std::int64_t size() override {
        struct stat st {};
        if (fd_ < 0) return fail(EBADF);
        if (::fstat(fd_, &st) != 0) return -1;
        return static_cast<std::int64_t>(st.st_size);
    }

    bool truncate(std::int64_t length) override {
        if (fd_ < 0 || length < 0) return fail(fd_ < 0 ? EBADF : EINVAL) == 0;
        if (!dropReadAhead()) return false;
        return ::ftruncate(fd_, length) == 0;
    }

    bool flush() override { return fd_ >= 0; }  // writes go straight to the descriptor

    bool lock(bool exclusive) override { return fd_ >= 0 && setLock(fd_, exclusive ? F_WRLCK : F_RDLCK); }
    bool unlock() override { return fd_ >= 0 && setLock(fd_, F_UNLCK); }
    bool tryLock() override { return fd_ >= 0 && setLock(fd_, F_WRLCK, false); }
    bool lockWithin(bool exclusive, std::chrono::milliseconds limit) override {
        if (fd_ < 0) return fail(EBADF) == 0;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        auto pause = std::chrono::milliseconds(2);
        for (;;) {
            if (setLock(fd_, exclusive ? F_WRLCK : F_RDLCK, false)) return true;
            if (errno != EAGAIN && errno != EACCES) return false;
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) {
                errno = EAGAIN;
                return false;
            }
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
            pause = std::min(pause * 2, std::chrono::milliseconds(50));
        }
    }
    bool sync() override {
        if (fd_ < 0) return fail(EBADF) == 0;
        while (::fdatasync(fd_) != 0) {
            if (errno != EINTR) return false;
        }
        return true;
    }

    bool isFile(std::uint64_t device, std::uint64_t inode) override {
        struct stat st {};
        return fd_ >= 0 && ::fstat(fd_, &st) == 0 && st.st_dev == device && st.st_ino == inode;
    }

    bool close() override {
        if (fd_ < 0) return true;
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

    const std::string& hostPath() const override { return path_; }

private:
    static constexpr std::size_t kChunk = 16384;
    static constexpr char kEndOfText = '\x1a';  // Ctrl-Z

    static std::int64_t fail(int error) {
        errno = error;
        return -1;
    }

    std::int64_t readRaw(void* buffer, std::size_t count) {
        for (;;) {
            ssize_t n = ::read(fd_, buffer, count);
            if (n >= 0 || errno != EINTR) return n;
        }
    }

    // Refills the read-ahead buffer, keeping its unread tail. False at the end or on error
    // (then `error` tells which).
    bool refill(bool& error) {
        ahead_.erase(0, aheadPos_);
        aheadPos_ = 0;
        std::size_t kept = ahead_.size();
        ahead_.resize(kept + kChunk);
        std::int64_t n = readRaw(ahead_.data() + kept, kChunk);
        ahead_.resize(kept + (n > 0 ? static_cast<std::size_t>(n) : 0));
        error = n < 0;
        return n > 0;
    }

    // CR LF comes back as "\n"; a CR not followed by LF stays. A Ctrl-Z ends the text, as
    // the end-of-file mark DOS editors leave: it and what follows never come back (the
    // reader stays on it, so every later read gives 0 too).
    std::int64_t readText(char* out, std::size_t count) {
        std::size_t done = 0;
        while (done < count) {
            if (aheadPos_ >= ahead_.size()) {
                bool error = false;
                if (!refill(error)) {
                    if (error && done == 0) return -1;
                    break;
                }
            }
            char c = ahead_[aheadPos_];
            if (c == kEndOfText) break;
            if (c == '\r') {
                if (aheadPos_ + 1 >= ahead_.size()) {
                    bool error = false;
                    if (!refill(error)) {
                        if (error && done == 0) return -1;
                        out[done++] = c;  // a CR at the very end
                        ++aheadPos_;
                        break;
                    }
                }
                if (ahead_[aheadPos_ + 1] == '\n') {
                    out[done++] = '\n';
                    aheadPos_ += 2;
                    continue;
                }
            }
            out[done++] = c;
            ++aheadPos_;
        }
        return static_cast<std::int64_t>(done);
    }

    // Puts the descriptor back where the reader stands before a write or truncate.
    bool dropReadAhead() {
        if (ahead_.empty()) return true;
        std::int64_t back = static_cast<std::int64_t>(ahead_.size() - aheadPos_);
        ahead_.clear();
        aheadPos_ = 0;
        return back == 0 || ::lseek(fd_, -back, SEEK_CUR) >= 0;
    }

    int fd_;
    std::string path_;
    bool text_;
    std::string ahead_;  // text mode: raw bytes read but not yet handed out
    std::size_t aheadPos_ = 0;
};

// A file opened for writing, or read as one of the program's own files, must be a regular
// file reached by its own name: a symbolic link planted at that name (dangling or not) would
// send the write, or the creation, anywhere the link points, and a fifo or device would
// hang the open or swallow the records. O_NONBLOCK keeps a fifo from blocking the open; it is
// cleared again before the file is used.
bool guardedMode(OpenMode mode) { return mode != OpenMode::Read; }

int guardedFlags(OpenMode mode) {
    const bool guarded = guardedMode(mode) || mode == OpenMode::ReadOwn;
    return guarded ? O_NOFOLLOW | O_NONBLOCK : 0;
}

int openDescriptor(const std::string& hostPath, OpenMode mode) {
    int fd;
    do {
        fd = ::open(hostPath.c_str(), openFlags(mode) | guardedFlags(mode) | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

std::unique_ptr<File> openHostFile(const std::string& hostPath, OpenMode mode, bool text) {
    const int fd = openDescriptor(hostPath, mode);
    if (fd < 0) return nullptr;
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    const bool guarded = guardedFlags(mode) != 0;
    int refused = 0;
    if (known && S_ISDIR(st.st_mode))
        refused = EISDIR;
    else if (guarded && (!known || !S_ISREG(st.st_mode)))
        refused = ENOTREGULAR;
    if (refused != 0) {
        ::close(fd);
        errno = refused;
        return nullptr;
    }
    if (guarded) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::make_unique<HostFile>(fd, hostPath, text);
}

bool isRefusedName(int error) { return error == ELOOP || error == ENOTREGULAR; }

bool refusedNameAt(const std::string& hostPath) {
    struct stat st {};
    if (::lstat(hostPath.c_str(), &st) != 0) return false;
    return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

bool removeHostFile(const std::string& hostPath) { return ::unlink(hostPath.c_str()) == 0; }

}  // namespace qor::platform

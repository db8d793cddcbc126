/*
 * Reads small kernel text files, folder listings and symbolic links through plain POSIX calls, and
 * maps large files into memory. The functions that take a path and the methods of SysfsFolder
 * differ only in how they open or resolve a name: both pass through firstLineOf or targetOf, and
 * the text then goes through the same parsers. A failed step travels on as an empty optional, so
 * the helpers in between just pass it along. readText is built on the piecewise readLines, while
 * readBytes has its own loop because it caps what it takes in.
 */
#include "platform/host/sysfs_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qor::platform::host {

bool readLines(const fs::path& path, const std::function<bool(std::string_view)>& piece, std::size_t pieceSize) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string buffer(pieceSize, '\0');
    std::size_t kept = 0;  // bytes of an unfinished line carried to the next read
    for (;;) {
        // A line longer than the buffer fills it without a newline, so the buffer doubles;
        // otherwise read would be asked for 0 bytes and its 0 taken for the end of the file. With
        // 16384 bytes and a line of 20000, it grows once, to 32768.
        if (kept == buffer.size()) buffer.resize(buffer.size() * 2);
        const ssize_t n = ::read(fd, buffer.data() + kept, buffer.size() - kept);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        const std::size_t filled = kept + static_cast<std::size_t>(n);
        const std::string_view data(buffer.data(), filled);
        const std::size_t lastNewline = data.rfind('\n');
        // At the end of the file all that is left goes out; before that, only what the last
        // newline closes. When "ab\ncd" has been read, lastNewline is 2 and lineEnd 3, so "ab\n"
        // is handed on and the 2 bytes of "cd" are kept.
        const std::size_t lineEnd = n == 0 ? filled : lastNewline == std::string_view::npos ? 0 : lastNewline + 1;
        // The view points into the buffer, which the next round overwrites, so `piece` must copy
        // what it wants to keep. Its false ends the reading but is no failure: the result is still
        // true.
        if (lineEnd > 0 && !piece(data.substr(0, lineEnd))) break;
        if (n == 0) break;
        kept = filled - lineEnd;
        // memmove, since a tail longer than the lines handed out overlaps its new place.
        std::memmove(buffer.data(), buffer.data() + lineEnd, kept);
    }
    ::close(fd);
    return true;
}

// A read that fails midway gives none, not the part collected so far.
std::optional<std::string> readText(const fs::path& path) {
    std::string text;
    if (!readLines(path, [&](std::string_view piece) {
            text.append(piece);
            return true;
        }))
        return std::nullopt;
    return text;
}

std::optional<std::string> readBytes(const fs::path& path, std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // sysfs and procfs files tell no true size: a page is what most of them hold
    const std::size_t hint = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096;
    // A file of 5000 bytes gets a buffer of 5001, so the read that finds the end still has room
    // and nothing need grow. The size stays between a page and limit + 1, the upper bound winning
    // when the limit is smaller than a page.
    std::string bytes(std::min(std::max<std::size_t>(hint, 4096), limit + 1), '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            // A full buffer of limit + 1 bytes proves the file longer than the limit. The extra
            // byte is cut off below, so such a file gives its first `limit` bytes rather than
            // none.
            if (bytes.size() > limit) break;
            bytes.resize(std::min(bytes.size() * 2, limit + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(std::min(filled, limit));
    return bytes;
}

namespace {

// The first line of the file open as `fd` (closed here), without blanks at either end; a
// sysfs attribute is at most a page, read into a buffer on the stack.
std::optional<std::string> firstLineOf(int fd) {
    // Takes the result of an open unchecked, so a missing file needs no test in the callers.
    if (fd < 0) return std::nullopt;
    char buffer[4096];
    std::size_t filled = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer + filled, sizeof buffer - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        filled += static_cast<std::size_t>(n);
        // A read may bring less than the line, hence the loop. Stopping at a full buffer cuts a
        // longer line at 4096 bytes and keeps the next read from being asked for 0.
        if (n == 0 || filled == sizeof buffer || std::memchr(buffer, '\n', filled)) break;
    }
    ::close(fd);
    std::string_view line(buffer, filled);
    line = line.substr(0, line.find('\n'));
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
    // A blank first line gives none, just as a missing file does.
    if (line.empty()) return std::nullopt;
    return std::string(line);
}

std::optional<std::uint64_t> decimalOf(const std::optional<std::string>& line) {
    if (!line) return std::nullopt;
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(line->data(), line->data() + line->size(), n);
    // The number must fill the whole line: "12 kB" stops early and gives none, as do "-1" and a
    // value beyond 64 bits.
    if (ec != std::errc() || end != line->data() + line->size()) return std::nullopt;
    return n;
}

std::optional<std::uint32_t> hexadecimalOf(const std::optional<std::string>& line) {
    if (!line) return std::nullopt;
    std::string_view digits(*line);
    // from_chars takes no prefix in base 16: it would read the 0 of "0x1af4" and stop at the x.
    // Without the prefix the same line gives 6900.
    if (digits.starts_with("0x") || digits.starts_with("0X")) digits.remove_prefix(2);
    std::uint32_t n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n, 16);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return n;
}

std::optional<std::string> targetOf(int folder, const char* link) {
    char target[4096];
    const ssize_t n = ::readlinkat(folder, link, target, sizeof target - 1);
    if (n <= 0) return std::nullopt;
    // readlinkat writes no closing null, so the length must come from n.
    return std::string(target, static_cast<std::size_t>(n));
}

std::optional<std::string> lastPartOf(std::optional<std::string> target) {
    if (!target) return std::nullopt;
    const auto slash = target->rfind('/');
    // "../../drivers/virtio_net" gives "virtio_net"; a target without a slash is returned whole.
    return slash == std::string::npos ? *target : target->substr(slash + 1);
}

}  // namespace

std::optional<std::string> readLine(const fs::path& path) {
    return firstLineOf(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

std::optional<std::uint64_t> readNumber(const fs::path& path) { return decimalOf(readLine(path)); }

std::optional<std::uint32_t> readHexNumber(const fs::path& path) { return hexadecimalOf(readLine(path)); }

std::vector<std::string> folderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name(e->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    // readdir promises no order. The sort compares characters, so "eth10" comes before "eth2".
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> linkTarget(const fs::path& link) { return targetOf(AT_FDCWD, link.c_str()); }

std::optional<std::string> linkName(const fs::path& link) { return lastPartOf(linkTarget(link)); }

// stat follows links, so a link whose target is gone does not exist here.
bool pathExists(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// O_PATH gives a descriptor that serves only to find names within the folder, which is all openat
// and readlinkat need, and asks for no read permission on the folder.
SysfsFolder::SysfsFolder(const fs::path& folder) : fd_(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

SysfsFolder::~SysfsFolder() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> SysfsFolder::line(const char* name) const {
    if (fd_ < 0) return std::nullopt;
    return firstLineOf(::openat(fd_, name, O_RDONLY | O_CLOEXEC));
}

std::optional<std::uint64_t> SysfsFolder::number(const char* name) const { return decimalOf(line(name)); }

std::optional<std::uint32_t> SysfsFolder::hexNumber(const char* name) const { return hexadecimalOf(line(name)); }

std::optional<std::string> SysfsFolder::linkTarget(const char* name) const {
    if (fd_ < 0) return std::nullopt;
    return targetOf(fd_, name);
}

std::optional<std::string> SysfsFolder::linkName(const char* name) const { return lastPartOf(linkTarget(name)); }

MappedFile::MappedFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // mmap refuses a length of 0, so an empty file, or a /proc file that reports size 0, stays
    // unmapped.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        // The mapping outlives the descriptor, which is closed below in either case; the
        // destructor unmaps it.
        void* data = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (data != MAP_FAILED) {
            data_ = data;
            size_ = static_cast<std::size_t>(st.st_size);
        }
    }
    ::close(fd);
}

MappedFile::~MappedFile() {
    if (data_) ::munmap(data_, size_);
}

}  // namespace qor::platform::host

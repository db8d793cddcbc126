/*
 * Builds EntryFacts in two layers: a stat gives type, size, time and attributes derived from the
 * mode bits and the name, then a readable extended attribute overrides the bits it keeps.
 * describeEntry does this for a name in an open directory and reports how each read went to the
 * caller's XattrProbe, which decides whether later entries are asked at all. describePath does the
 * same for a whole path, without a probe. What writeDosAttrib stores is hex text that
 * parseDosAttrib reads back.
 */
#include "platform/dos_attributes.h"

#include "platform/dos_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#ifndef SYS_getxattrat
// Lets the code build against headers that lack the call; whether the running kernel has it shows
// only when entryDosAttrib tries it.
#define SYS_getxattrat 464  // the same number on every architecture (Linux 6.13)
#endif

namespace qor::platform {
namespace {

constexpr const char* kXattr = "user.DOSATTRIB";
// The directory bit is left out, so a stored value can neither turn a file into a directory nor
// the reverse.
constexpr std::uint8_t kKeptBits = attr::ReadOnly | attr::Hidden | attr::System | attr::Archive;

std::uint32_t le16(const unsigned char* p) { return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8); }
std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

int hexDigit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Offset of the attribute field in the binary form by version: version and union level
// (2 bytes each), then version 1 to 3 start with the attributes, 4 and 5 with valid flags.
struct BinaryLayout {
    std::uint32_t version;
    std::size_t offset;
};
constexpr BinaryLayout kBinaryLayouts[] = {{1, 4}, {2, 4}, {3, 4}, {4, 8}, {5, 8}};

std::optional<std::uint8_t> xattrOf(const std::string& path, bool follow) {
    unsigned char buffer[256];
    ssize_t n = follow ? ::getxattr(path.c_str(), kXattr, buffer, sizeof buffer)
                       : ::lgetxattr(path.c_str(), kXattr, buffer, sizeof buffer);
    // Covers a missing attribute, a file system without them, a value longer than the buffer and
    // an empty one.
    if (n <= 0) return std::nullopt;
    return parseDosAttrib(buffer, static_cast<std::size_t>(n));
}

// The kernel reads this block by layout, 8 + 4 + 4 = 16 bytes, so the order and widths of the
// fields must stay; `value` carries the buffer's address as an integer.
struct XattrArgs {  // struct xattr_args of the kernel
    std::uint64_t value;
    std::uint32_t size;
    std::uint32_t flags;
};

// getxattrat answers these when the kernel lacks it (before Linux 6.13), does not know its
// argument block, or a seccomp filter refuses unknown calls; the other errors are answers.
bool xattrAtMissing(int error) { return error == ENOSYS || error == EINVAL || error == EPERM; }

// Dot files are hidden; the "." and ".." entries are plain directories.
bool isHiddenName(const char* name) { return name[0] == '.' && name[1] != 0 && !(name[1] == '.' && name[2] == 0); }

bool isDeviceLike(mode_t mode) { return S_ISSOCK(mode) || S_ISFIFO(mode) || S_ISCHR(mode) || S_ISBLK(mode); }

// Attributes, size and time from a stat of what the entry stands for.
void factsFromStat(const struct stat& st, const char* name, EntryFacts& out) {
    out.modified = st.st_mtime;
    out.directory = S_ISDIR(st.st_mode);
    // Directories and devices report 0, whatever st_size says.
    out.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    std::uint8_t a = 0;
    if (out.directory)
        a |= attr::Directory;
    else
        a |= attr::Archive;
    if (isDeviceLike(st.st_mode)) a |= attr::System;
    // Only the owner's write bit counts, not whether this process may write. A regular file ".cfg"
    // with mode 0444 ends up as Archive, ReadOnly and Hidden.
    if (!(st.st_mode & S_IWUSR)) a |= attr::ReadOnly;
    if (isHiddenName(name)) a |= attr::Hidden;
    out.attributes = a;
}

// The kept bits are replaced, not added: a stored value without Hidden makes a dot file visible,
// and one without ReadOnly clears what the mode bits said. With no value the stat's attributes
// stand.
void applyXattr(std::optional<std::uint8_t> kept, EntryFacts& out) {
    if (kept) out.attributes = static_cast<std::uint8_t>((out.attributes & ~kKeptBits) | (*kept & kKeptBits));
}

// The result points into `path` and lives no longer than it; a path ending in a slash gives an
// empty name.
const char* baseName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace

std::optional<std::uint8_t> parseDosAttrib(const unsigned char* data, std::size_t size) {
    if (size >= 3 && data[0] == '0' && (data[1] == 'x' || data[1] == 'X')) {
        unsigned value = 0;
        std::size_t i = 2;
        // Stops at the first byte that is no hex digit, so text followed by other bytes still
        // reads. At most eight digits are taken (i from 2 to 9), which fits 32 bits; "0x22" gives
        // 2 * 16 + 2 = 34.
        for (; i < size && hexDigit(data[i]) >= 0 && i < 10; ++i)
            value = value * 16 + static_cast<unsigned>(hexDigit(data[i]));
        // "0x" with no digit after it is unreadable, whereas "0x0" is a real value that clears the
        // kept bits.
        if (i == 2) return std::nullopt;
        return static_cast<std::uint8_t>(value & 0xFF);
    }
    if (size < 4) return std::nullopt;
    std::uint32_t version = le16(data);
    for (const BinaryLayout& layout : kBinaryLayouts) {
        if (layout.version != version) continue;
        if (le16(data + 2) != version || size < layout.offset + 4) return std::nullopt;
        return static_cast<std::uint8_t>(le32(data + layout.offset) & 0xFF);
    }
    return std::nullopt;
}

ssize_t entryDosAttrib(int dirfd, const char* name, bool follow, unsigned char* buffer, std::size_t size,
                       XattrRoute& route) {
    if (route == XattrRoute::At) {
        // The kernel only reads the name and the argument block and fills `buffer` up to `size`.
        XattrArgs args{reinterpret_cast<std::uintptr_t>(buffer), static_cast<std::uint32_t>(size), 0};
        long n = ::syscall(SYS_getxattrat, dirfd, name, follow ? 0 : AT_SYMLINK_NOFOLLOW, kXattr, &args, sizeof args);
        // Errors such as ENODATA go back to the caller with errno intact; only a missing or
        // refused call falls through to the path below.
        if (n >= 0 || !xattrAtMissing(errno)) return n;
        route = XattrRoute::ProcFd;
    }
    // The fd link is a middle component and so is followed even by lgetxattr; `follow` decides
    // only about `name` itself.
    std::string path = "/proc/self/fd/" + std::to_string(dirfd) + "/" + name;
    return follow ? ::getxattr(path.c_str(), kXattr, buffer, size) : ::lgetxattr(path.c_str(), kXattr, buffer, size);
}

DosAttribMark directoryDosAttrib(int dirfd) {
    // Size 0 asks for the length alone, so no buffer is needed and an empty value still counts as
    // carried.
    if (::fgetxattr(dirfd, kXattr, nullptr, 0) >= 0) return DosAttribMark::Carried;
    return errno == ENOTSUP ? DosAttribMark::Unsupported : DosAttribMark::Absent;
}

bool directoryHasDosAttrib(int dirfd) { return directoryDosAttrib(dirfd) == DosAttribMark::Carried; }

EntryKind describeEntry(int dirfd, const char* name, const dev_t* driveDevice, XattrProbe& xattr, EntryFacts& out,
                        bool knownLink) {
    struct stat st {};
    bool followXattr = false;
    // A link the directory names as one: what it points to, in one stat when that is a file.
    if (knownLink && ::fstatat(dirfd, name, &st, 0) == 0 && !S_ISDIR(st.st_mode)) {
        followXattr = true;
    } else if (::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return EntryKind::Missing;
    }
    if (S_ISLNK(st.st_mode)) {
        struct stat target {};
        if (::fstatat(dirfd, name, &target, 0) == 0 && !S_ISDIR(target.st_mode)) {
            st = target;
            // The facts now come from the target, so its attribute must be read too, not the
            // link's.
            followXattr = true;
        } else {
            // Keeps the link's own modification time. Returning here also asks for no extended
            // attribute and uses none of the probe's budget.
            factsFromStat(st, name, out);
            out.attributes = static_cast<std::uint8_t>(attr::Archive | (isHiddenName(name) ? attr::Hidden : 0));
            out.size = 0;
            out.directory = false;
            return EntryKind::Listed;
        }
    }
    // Real directories alone are compared by device; a link to a file on another file system stays
    // listed. `out` is not filled for an entry left out.
    if (S_ISDIR(st.st_mode) && driveDevice && st.st_dev != *driveDevice) return EntryKind::LeftOut;
    factsFromStat(st, name, out);
    if (xattr.wanted()) {
        // Each thread learns the route for itself, so the variable needs no lock.
        static thread_local XattrRoute route = XattrRoute::At;  // a property of the kernel, found once
        unsigned char buffer[256];
        ssize_t n = entryDosAttrib(dirfd, name, followXattr, buffer, sizeof buffer, route);
        if (n >= 0) {
            // Even an unreadable value counts as a sign of the attribute, and the directory's
            // further entries are then asked; applyXattr leaves the facts alone in that case.
            xattr.found();
            applyXattr(parseDosAttrib(buffer, static_cast<std::size_t>(n)), out);
        } else if (errno == ENOTSUP) {
            xattr.unsupported();
        } else {
            xattr.missing();
        }
    }
    return EntryKind::Listed;
}

std::optional<EntryFacts> describePath(const std::string& hostPath, bool withXattr) {
    struct stat st {};
    // Follows links to the end, so unlike in describeEntry a link to a directory counts as a
    // directory here. Hidden still goes by the last name of the path as given.
    if (::stat(hostPath.c_str(), &st) != 0) return std::nullopt;
    EntryFacts out;
    factsFromStat(st, baseName(hostPath), out);
    if (withXattr) applyXattr(xattrOf(hostPath, true), out);
    return out;
}

bool writeDosAttrib(const std::string& hostPath, std::uint8_t attributes) {
    char text[8];
    // At most "0x" and two digits, as the mask fits a byte. `n` excludes the terminating NUL, so
    // none is stored.
    int n = std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(attributes & kKeptBits));
    // Flags of 0 create the attribute or replace an existing one.
    return ::setxattr(hostPath.c_str(), kXattr, text, static_cast<std::size_t>(n), 0) == 0;
}

bool hasDosAttrib(const std::string& hostPath) { return ::getxattr(hostPath.c_str(), kXattr, nullptr, 0) >= 0; }

}  // namespace qor::platform

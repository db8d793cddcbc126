// DOS attributes, size and time of host directory entries, and the Samba user.DOSATTRIB
// extended attribute that keeps the bits Linux has no place for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <sys/types.h>

namespace qor::platform {

struct EntryFacts {
    std::uint8_t attributes = 0;
    std::uint64_t size = 0;
    std::time_t modified = 0;
    bool directory = false;  // a directory a walk may enter
};

enum class EntryKind { Listed, LeftOut, Missing };

// Whether the entries of one directory are asked for user.DOSATTRIB. Asking costs a system
// call per entry, as much as the stat itself, so a directory is asked in full only when it
// shows signs of the attribute: the directory carries one itself, or one of its first
// entries does. Otherwise the asking stops after those first entries.
class XattrProbe {
public:
    static constexpr int kFirstEntries = 8;
    explicit XattrProbe(bool directoryHasOne, int firstEntries = kFirstEntries)
        : all_(directoryHasOne), budget_(firstEntries) {}
    bool wanted() const { return !off_ && (all_ || budget_ > 0); }
    void found() {
        all_ = true;
        seen_ = true;
    }
    bool seen() const { return seen_; }    // an entry carried one
    bool refused() const { return off_; }  // the file system keeps no user attributes
    void missing() {
        if (!all_ && budget_ > 0) --budget_;
    }
    void unsupported() { off_ = true; }

private:
    bool all_;
    bool off_ = false;
    bool seen_ = false;
    int budget_;
};

// How the user.DOSATTRIB of a directory entry is read: getxattrat relative to the open
// directory (syscall 464, Linux 6.13), or through the directory's /proc/self/fd link, which
// also resolves no more than the one name.
enum class XattrRoute { At, ProcFd };

// Reads the user.DOSATTRIB value of `name` in the open directory into `buffer`: its length,
// or -1 with errno. `route` turns to ProcFd for good when getxattrat is missing or refused.
ssize_t entryDosAttrib(int dirfd, const char* name, bool follow, unsigned char* buffer, std::size_t size,
                       XattrRoute& route);

// Whether the open directory itself carries user.DOSATTRIB; Unsupported when its file system
// keeps no user extended attributes at all (then no entry of it carries one either).
enum class DosAttribMark { Carried, Absent, Unsupported };
DosAttribMark directoryDosAttrib(int dirfd);

// True when the open directory itself carries user.DOSATTRIB.
bool directoryHasDosAttrib(int dirfd);

// Facts about `name` in the open directory `dirfd`, from one fstatat (two for a symbolic
// link). A link to a file counts as that file; a link to a directory, or a dangling one, is
// a plain file of size 0 that no walk enters. A directory on another filesystem than
// `*driveDevice` (a mount point) is left out; null: any filesystem.
// `knownLink`: the directory says the entry is a symbolic link, so its target is asked first.
EntryKind describeEntry(int dirfd, const char* name, const dev_t* driveDevice, XattrProbe& xattr, EntryFacts& out,
                        bool knownLink = false);

// Facts about a host path as a whole (for the attribute service); `withXattr` false: what
// the mode bits and the name alone say.
std::optional<EntryFacts> describePath(const std::string& hostPath, bool withXattr = true);

// The attribute byte of a user.DOSATTRIB value: Samba's hex text ("0x22"), also as the
// prefix of its binary form, or the binary form's attribute field. None when unreadable.
std::optional<std::uint8_t> parseDosAttrib(const unsigned char* data, std::size_t size);

// Stores hidden, system, archive and read-only in user.DOSATTRIB as hex text. False when
// the filesystem refuses.
bool writeDosAttrib(const std::string& hostPath, std::uint8_t attributes);
bool hasDosAttrib(const std::string& hostPath);

}  // namespace qor::platform

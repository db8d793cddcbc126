/*
 * Turns a directory listing read beforehand into find records, one for each call of next(). The
 * setup brings two parallel lists of host and DOS names and an open descriptor, which the search
 * owns and closes. "." and ".." come first where they are wanted, then the names in order, and an
 * entry is described only once its name has matched. Subdirectories found on the way are noted in
 * the shared name cache.
 */
#include "platform/dos_find.h"

#include "platform/dos_attributes.h"
#include "platform/dos_pattern.h"
#include "platform/dos_time.h"

#include <unistd.h>

namespace qor::platform {
namespace {

// Kinds that the search must ask for by their bits; read-only and archive entries are listed
// without asking.
constexpr std::uint8_t kNeedsAsking = attr::Hidden | attr::System | attr::Directory;

class HostDirectorySearch final : public DirectorySearch {
public:
    explicit HostDirectorySearch(FindSetup setup)
        : s_(std::move(setup)),
          pattern_(s_.pattern),
          xattr_(s_.dirfd >= 0 && directoryHasDosAttrib(s_.dirfd)),
          wantDots_(!s_.driveRoot && (s_.search & attr::Directory)) {}
    ~HostDirectorySearch() override { closeDirectory(); }

    bool next(FindRecord& out) override {
        if (s_.pollBreak) s_.pollBreak();
        if (s_.search == attr::Label) return false;  // a hard disk here has no volume label
        // dots_ moves on before the test, so the next call resumes after the name just returned.
        while (dots_ < 2 && wantDots_) {
            const char* name = dots_++ == 0 ? "." : "..";
            if (pattern_.matches(name, name) && fill(name, name, nullptr, out)) return true;
        }
        dots_ = 2;
        while (index_ < s_.hostNames.size()) {
            std::size_t i = index_++;
            if (!pattern_.matches(s_.dosNames[i], s_.hostNames[i])) continue;
            if (fill(s_.hostNames[i].c_str(), s_.dosNames[i], &s_.driveDevice, out)) return true;
        }
        // Closing early frees the descriptor before the search is destroyed; further calls just
        // return false.
        closeDirectory();
        return false;
    }

private:
    // Describes one entry into `out`; false when the search attributes or the entry's kind
    // leave it out.
    bool fill(const char* hostName, const std::string& dosName, const dev_t* device, FindRecord& out) {
        if (s_.dirfd < 0) return false;
        EntryFacts facts;
        if (describeEntry(s_.dirfd, hostName, device, xattr_, facts) != EntryKind::Listed) return false;
        // A hidden directory (0x12) under a search for 0x10 leaves 0x02 and is skipped.
        if (facts.attributes & kNeedsAsking & ~s_.search) return false;
        if (facts.directory && device) remember(dosName, hostName);
        DosStamp stamp = clock_.pack(facts.modified);
        out.attributes = facts.attributes;
        out.date = stamp.date;
        out.time = stamp.time;
        out.size = facts.size;
        out.name = dosName;
        out.hostName = hostName;
        return true;
    }

    // A subdirectory whose host name differs from its DOS name: the walk will open it next.
    void remember(const std::string& dosName, const char* hostName) {
        if (!s_.cache || dosName == hostName) return;
        if (!subdirs_) subdirs_ = &s_.cache->subdirectories[s_.hostDirectory];
        (*subdirs_)[dosName] = hostName;
    }

    void closeDirectory() {
        if (s_.dirfd >= 0) ::close(s_.dirfd);
        s_.dirfd = -1;
    }

    FindSetup s_;
    DosPattern pattern_;
    DosClock clock_;
    XattrProbe xattr_;
    bool wantDots_;
    DosToHost* subdirs_ = nullptr;
    int dots_ = 0;
    std::size_t index_ = 0;
};

}  // namespace

std::unique_ptr<DirectorySearch> makeDirectorySearch(FindSetup setup) {
    return std::make_unique<HostDirectorySearch>(std::move(setup));
}

}  // namespace qor::platform

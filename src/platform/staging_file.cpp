#include "platform/staging_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qor::platform {
namespace {

constexpr std::size_t kCopyPiece = std::size_t{64} * 1024;
constexpr std::string_view kStagingSuffix = ".QST";
constexpr std::string_view kNoteSuffix = ".QJN";
constexpr int kNameTries = 16;

struct PathParts {
    std::string directory;  // "" for the working directory
    std::string name;
};

PathParts split(const std::string& hostPath) {
    const auto slash = hostPath.find_last_of('/');
    if (slash == std::string::npos) return {"", hostPath};
    return {hostPath.substr(0, slash + 1), hostPath.substr(slash + 1)};
}

// ".QORINV.DBF." + ...: hidden in the DOS view of the folder, and tied to one shared file.
std::string stagingPrefix(const PathParts& parts) { return "." + parts.name + "."; }

std::string notePath(const std::string& sharedHostPath) {
    PathParts parts = split(sharedHostPath);
    return parts.directory + "." + parts.name + std::string(kNoteSuffix);
}

// A staging file whose name could not be removed while it was open loses it at the close.
class NamedStagingFile final : public File {
public:
    NamedStagingFile(std::unique_ptr<File> file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}
    ~NamedStagingFile() override { close(); }
    std::int64_t read(void* buffer, std::size_t count) override { return file_->read(buffer, count); }
    bool write(const void* data, std::size_t count) override { return file_->write(data, count); }
    bool seek(std::int64_t offset) override { return file_->seek(offset); }
    std::int64_t tell() override { return file_->tell(); }
    std::int64_t size() override { return file_->size(); }
    bool truncate(std::int64_t length) override { return file_->truncate(length); }
    bool flush() override { return file_->flush(); }
    bool lock(bool exclusive) override { return file_->lock(exclusive); }
    bool unlock() override { return file_->unlock(); }
    bool tryLock() override { return file_->tryLock(); }
    bool lockWithin(bool exclusive, std::chrono::milliseconds limit) override {
        return file_->lockWithin(exclusive, limit);
    }
    bool sync() override { return file_->sync(); }
    bool isFile(std::uint64_t device, std::uint64_t inode) override { return file_->isFile(device, inode); }
    bool close() override {
        if (path_.empty()) return true;
        const bool closed = file_->close();
        ::unlink(path_.c_str());
        path_.clear();
        return closed;
    }
    const std::string& hostPath() const override { return file_->hostPath(); }

private:
    std::unique_ptr<File> file_;
    std::string path_;
};

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The folder refuses new files (no write permission for this user, a read-only mount): the
// staging file is private to this run, so it may as well live in the run's own temporary
// folder.
bool refusesNewFiles(int error) { return error == EACCES || error == EPERM || error == EROFS; }

std::string privateFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp && *tmp ? tmp : "/tmp";
    if (folder.back() != '/') folder += '/';
    return folder;
}

std::unique_ptr<File> createStagingFileIn(const PathParts& parts);

}  // namespace

std::unique_ptr<File> createStagingFile(const std::string& sharedHostPath) {
    PathParts parts = split(sharedHostPath);
    std::unique_ptr<File> file = createStagingFileIn(parts);
    if (file || !refusesNewFiles(errno)) return file;
    parts.directory = privateFolder();
    return createStagingFileIn(parts);
}

namespace {

std::unique_ptr<File> createStagingFileIn(const PathParts& parts) {
    std::random_device random;
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        char unique[48];
        std::snprintf(unique, sizeof unique, "%ld.%08x", static_cast<long>(::getpid()),
                      static_cast<unsigned>(random()));
        const std::string path = parts.directory + stagingPrefix(parts) + unique + std::string(kStagingSuffix);
        // The file is used through this descriptor only: should a cleaner remove the name
        // before the lock below is taken, the run still writes and reads its own records.
        std::unique_ptr<File> file = openHostFile(path, OpenMode::CreateNew);
        if (!file) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
        file->tryLock();  // marks it live for removeStaleStagingFiles
        if (::unlink(path.c_str()) == 0) return file;
        return std::make_unique<NamedStagingFile>(std::move(file), path);
    }
    errno = EEXIST;
    return nullptr;
}
}  // namespace

namespace {

constexpr std::string_view kNewSuffix = ".QNW";

// The empty form under a private name beside the shared file, on the medium, locked while
// this run lives (so that removeStaleStagingFiles leaves it alone). Empty name on failure.
std::string writePrivateCopy(const PathParts& parts, const std::string& bytes, std::unique_ptr<File>& held) {
    std::random_device random;
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        char unique[48];
        std::snprintf(unique, sizeof unique, "%ld.%08x", static_cast<long>(::getpid()),
                      static_cast<unsigned>(random()));
        std::string path = parts.directory + stagingPrefix(parts) + unique + std::string(kNewSuffix);
        held = openHostFile(path, OpenMode::CreateNew);
        if (!held) {
            if (errno == EEXIST) continue;
            return {};
        }
        held->tryLock();
        if (held->write(bytes) && held->sync()) return path;
        const int error = errno;
        held.reset();
        ::unlink(path.c_str());
        errno = error;
        return {};
    }
    errno = EEXIST;
    return {};
}

// Puts `from` at `to` only while `to` is free: a hard link, or where the file system has
// none, a rename that refuses to replace.
bool linkIfFree(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0) return true;
    if (errno == EEXIST) return false;
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

bool sameFile(File& file, const std::string& hostPath) {
    struct stat byName {};
    return ::lstat(hostPath.c_str(), &byName) == 0 && file.isFile(byName.st_dev, byName.st_ino);
}

}  // namespace

namespace {

// What the file holds, when it is short enough to be a leftover at all.
std::optional<std::string> shortContent(File& file, std::size_t limit) {
    const std::int64_t size = file.size();
    if (size < 0 || static_cast<std::uint64_t>(size) >= limit) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (size > 0 && (!file.seek(0) || file.read(bytes.data(), bytes.size()) != size)) return std::nullopt;
    return bytes;
}

}  // namespace

SharedStart publishSharedFile(const std::string& sharedHostPath, const std::string& emptyForm,
                              const std::function<bool(const std::string& existing)>& isLeftover,
                              std::chrono::milliseconds lockLimit) {
    const PathParts parts = split(sharedHostPath);
    const auto emptySize = static_cast<std::int64_t>(emptyForm.size());
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        struct stat st {};
        if (::lstat(sharedHostPath.c_str(), &st) == 0) {
            if (S_ISLNK(st.st_mode)) {
                errno = ELOOP;
                return SharedStart::Failed;
            }
            // Long enough, read-only, or no regular file at all: the writer's own open decides.
            if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR) || st.st_size >= emptySize) return SharedStart::Existed;
        } else if (errno != ENOENT) {
            return SharedStart::Failed;
        }
        std::unique_ptr<File> existing = openHostFile(sharedHostPath, OpenMode::ReadWrite);
        if (!existing && errno != ENOENT) return SharedStart::Failed;
        const auto leftover = [&] {
            const auto bytes = shortContent(*existing, emptyForm.size());
            return bytes && isLeftover(*bytes);
        };
        if (existing && !leftover()) return SharedStart::Existed;
        if (existing && !existing->lockWithin(true, lockLimit) && errno == EAGAIN) return SharedStart::Failed;
        if (existing && !sameFile(*existing, sharedHostPath)) continue;  // healed meanwhile
        if (existing && !leftover()) return SharedStart::Existed;
        std::unique_ptr<File> held;
        const std::string fresh = writePrivateCopy(parts, emptyForm, held);
        if (fresh.empty()) return SharedStart::Failed;
        const bool placed =
            existing ? ::rename(fresh.c_str(), sharedHostPath.c_str()) == 0 : linkIfFree(fresh, sharedHostPath);
        const int error = errno;
        ::unlink(fresh.c_str());
        if (placed) return SharedStart::Created;
        // EEXIST: another run was first; ENOENT: a cleaner took the private copy before its
        // lock was on it. Both go round again.
        if (existing || (error != EEXIST && error != ENOENT)) {
            errno = error;
            return SharedStart::Failed;
        }
    }
    errno = EEXIST;
    return SharedStart::Failed;
}

void removeStaleStagingFiles(const std::string& sharedHostPath) {
    const PathParts parts = split(sharedHostPath);
    const std::string prefix = stagingPrefix(parts);
    DIR* dir = ::opendir(parts.directory.empty() ? "." : parts.directory.c_str());
    if (!dir) return;
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) == prefix && (endsWith(name, kStagingSuffix) || endsWith(name, kNewSuffix)))
            candidates.emplace_back(parts.directory + std::string(name));
    }
    ::closedir(dir);
    for (const std::string& path : candidates) {
        std::unique_ptr<File> file = openHostFile(path, OpenMode::ReadWrite);
        if (file && file->tryLock()) ::unlink(path.c_str());  // nobody holds it: its run is gone
    }
}

bool copyFileInto(File& from, File& to, std::int64_t offset) {
    if (!from.seek(0) || !to.seek(offset)) return false;
    std::vector<char> piece(kCopyPiece);
    for (;;) {
        const std::int64_t got = from.read(piece.data(), piece.size());
        if (got < 0) return false;
        if (got == 0) return true;
        if (!to.write(piece.data(), static_cast<std::size_t>(got))) return false;
    }
}

bool writeCopyNote(const std::string& sharedHostPath, const CopyNote& copy) {
    const std::string path = notePath(sharedHostPath);
    ::unlink(path.c_str());  // the name is this program's own: whatever stands there goes
    std::unique_ptr<File> note = openHostFile(path, OpenMode::CreateNew);
    // A folder that takes no new files takes no note either: the copy goes ahead without
    // one (a run killed during it may then leave part of its lines).
    if (!note) return refusesNewFiles(errno);
    const std::string text = std::to_string(copy.before) + " " + std::to_string(copy.end) + "\n";
    const bool written = note->write(text) && note->sync();
    return note->close() && written;
}

namespace {

// A decimal number of at most 18 digits from `text` at `at`; none when there is none.
std::optional<std::int64_t> noteNumber(std::string_view text, std::size_t& at) {
    std::int64_t value = 0;
    std::size_t digits = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
        if (digits == 18) return std::nullopt;
        value = value * 10 + (text[at] - '0');
    }
    if (digits == 0) return std::nullopt;
    return value;
}

}  // namespace

CopyNoteReading readCopyNote(const std::string& sharedHostPath) {
    CopyNoteReading reading;
    const std::string path = notePath(sharedHostPath);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return reading;
    reading.present = true;
    std::unique_ptr<File> note = openHostFile(path, OpenMode::ReadOwn);
    if (!note) {
        reading.fault = isRefusedName(errno) ? "a symbolic link or not a regular file" : std::strerror(errno);
        return reading;
    }
    char buffer[64] = {};
    const std::int64_t got = note->read(buffer, sizeof buffer);
    const std::string_view text(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
    std::size_t at = 0;
    const std::int64_t before = noteNumber(text, at).value_or(-1);
    const bool blank = before >= 0 && at < text.size() && text[at] == ' ';
    if (blank) ++at;
    const std::int64_t end = blank ? noteNumber(text, at).value_or(-1) : -1;
    const bool closed = at + 1 == text.size() && text[at] == '\n';
    if (before < 0 || end < before || !closed) {
        reading.fault = "not two lengths on one line";
        return reading;
    }
    // A killed copy wrote into the file after its note: a note newer than the file's last
    // change was put there after every copy.
    struct stat shared {};
    const auto later = [](const struct timespec& a, const struct timespec& b) {
        return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
    };
    if (::stat(sharedHostPath.c_str(), &shared) == 0 && later(st.st_mtim, shared.st_mtim)) {
        reading.fault = "newer than the file";
        return reading;
    }
    reading.note = CopyNote{before, end};
    return reading;
}

void removeCopyNote(const std::string& sharedHostPath) { ::unlink(notePath(sharedHostPath).c_str()); }

}  // namespace qor::platform

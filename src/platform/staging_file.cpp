#include "platform/staging_file.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qor::platform {
namespace {

constexpr std::size_t kCopyPiece = 64 * 1024;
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
    bool sync() override { return file_->sync(); }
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

}  // namespace

std::unique_ptr<File> createStagingFile(const std::string& sharedHostPath) {
    const PathParts parts = split(sharedHostPath);
    std::random_device random;
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        char unique[48];
        std::snprintf(unique, sizeof unique, "%ld.%08x", static_cast<long>(::getpid()), static_cast<unsigned>(random()));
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

void removeStaleStagingFiles(const std::string& sharedHostPath) {
    const PathParts parts = split(sharedHostPath);
    const std::string prefix = stagingPrefix(parts);
    DIR* dir = ::opendir(parts.directory.empty() ? "." : parts.directory.c_str());
    if (!dir) return;
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) == prefix && endsWith(name, kStagingSuffix))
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

bool writeCopyNote(const std::string& sharedHostPath, std::int64_t length) {
    std::unique_ptr<File> note = openHostFile(notePath(sharedHostPath), OpenMode::Create);
    if (!note) return false;
    const std::string text = std::to_string(length) + "\n";
    const bool written = note->write(text) && note->sync();
    return note->close() && written;
}

std::optional<std::int64_t> readCopyNote(const std::string& sharedHostPath) {
    std::unique_ptr<File> note = openHostFile(notePath(sharedHostPath), OpenMode::Read);
    if (!note) return std::nullopt;
    char text[32] = {};
    const std::int64_t got = note->read(text, sizeof text - 1);
    if (got <= 0) return std::nullopt;
    std::int64_t length = 0;
    for (std::int64_t i = 0; i < got && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (length > (INT64_MAX - 9) / 10) return std::nullopt;
        length = length * 10 + (text[i] - '0');
    }
    return length;
}

void removeCopyNote(const std::string& sharedHostPath) { ::unlink(notePath(sharedHostPath).c_str()); }

}  // namespace qor::platform

// Small reads of the files the kernel keeps in /proc and /sys: whole texts, first lines,
// the entries of a folder and the name a link points to. Each gives none (or an empty list)
// where the file is missing or cannot be read.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::platform::host {

// Reads a file piece by piece, each piece ending at a line end (a last line may lack one),
// until the end or until `piece` answers false; false when the file cannot be opened or read.
bool readLines(const std::filesystem::path& path, const std::function<bool(std::string_view)>& piece,
               std::size_t pieceSize = 1 << 14);

std::optional<std::string> readText(const std::filesystem::path& path);
// The bytes of a small binary file (an EDID, a DMI entry); none when it cannot be read.
std::optional<std::string> readBytes(const std::filesystem::path& path, std::size_t limit = 1 << 16);
// The first line, without blanks at either end; none when missing, unreadable or empty.
std::optional<std::string> readLine(const std::filesystem::path& path);
// A first line that is a decimal number.
std::optional<std::uint64_t> readNumber(const std::filesystem::path& path);
// A first line that is a hexadecimal number ("0x1af4" or "1af4").
std::optional<std::uint32_t> readHexNumber(const std::filesystem::path& path);

// The names in a folder but "." and "..", sorted; empty when it cannot be read.
std::vector<std::string> folderEntries(const std::filesystem::path& folder);
// The last part of the path a symbolic link points to ("virtio_net"); none when it is no link.
std::optional<std::string> linkName(const std::filesystem::path& link);
// The path a symbolic link points to, as it stands.
std::optional<std::string> linkTarget(const std::filesystem::path& link);

bool pathExists(const std::filesystem::path& path);

// A sysfs folder (a device's) opened once, its files read by their names within it: the path
// to a device goes through links (/sys/bus/pci/devices/..., /sys/block/...) that the kernel
// would resolve again for each file read by its full path, which takes about twice as long.
// A folder that cannot be opened reads as one whose files are all missing.
class SysfsFolder {
public:
    explicit SysfsFolder(const std::filesystem::path& folder);
    ~SysfsFolder();
    SysfsFolder(const SysfsFolder&) = delete;
    SysfsFolder& operator=(const SysfsFolder&) = delete;

    // As readLine, readNumber, readHexNumber, linkName and linkTarget, for `name` (which may
    // hold a folder, "queue/rotational") within the folder.
    std::optional<std::string> line(const char* name) const;
    std::optional<std::uint64_t> number(const char* name) const;
    std::optional<std::uint32_t> hexNumber(const char* name) const;
    std::optional<std::string> linkName(const char* name) const;
    std::optional<std::string> linkTarget(const char* name) const;

private:
    int fd_ = -1;
};

// A large regular file (the PCI ID database, the dpkg status file) mapped for reading, so
// that it is searched where the page cache holds it rather than copied. Empty when the file
// cannot be mapped (missing, unreadable, or a /proc file that tells no size).
class MappedFile {
public:
    explicit MappedFile(const std::filesystem::path& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool mapped() const { return data_ != nullptr; }
    std::string_view text() const { return {static_cast<const char*>(data_), size_}; }

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace qor::platform::host

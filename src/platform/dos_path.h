// DOS path text: drive, components, "." and ".." folded, upper case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qor::platform {

struct DosPath {
    char drive = 'C';                // 0 for a network path
    std::string server, share;       // a network path \\SERVER\SHARE\..., upper case
    std::vector<std::string> parts;  // upper case; empty for the drive (or share) root

    bool isNetwork() const { return !server.empty(); }

    std::string directoryText() const;  // "\" or "\DIR\SUB"
    std::string text() const;           // "C:\DIR\SUB", "\\SRV1\C$\DIR"
};

// Splits `path` ("\" and "/" both separate). A path that starts with two separators is a
// network path (server, share, then the path in the share). Without a drive the path is on `currentDrive`;
// a relative path continues `currentDirectory` (the drive's "\DIR" text). ".." never climbs
// above the root.
DosPath parseDosPath(std::string_view path, char currentDrive, std::string_view currentDirectory);

// The drive letter a path names, or `currentDrive` when it names none.
char driveOfPath(std::string_view path, char currentDrive);

}  // namespace qor::platform

/*
 * Turns DOS path text into a drive or network share plus a list of folded components, and back
 * into text. parseDosPath picks the root first, then feeds the current directory, if needed, and
 * the path itself through addComponents, which edits one shared list.
 */
#include "platform/dos_path.h"

#include "platform/dos_names.h"

namespace qor::platform {
namespace {

bool hasDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Appends to what `parts` already holds, so ".." can also remove components of the current
// directory: "\A\B" followed by "..\C" leaves A, C. At the root ".." does nothing.
void addComponents(std::vector<std::string>& parts, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSeparator(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !isSeparator(text[i])) ++i;
        std::string_view part = text.substr(start, i - start);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(dosnames::upperAscii(part));
    }
}

}  // namespace

std::string DosPath::directoryText() const {
    if (parts.empty()) return "\\";
    std::string out;
    for (const std::string& part : parts) out += "\\" + part;
    return out;
}

std::string DosPath::text() const {
    if (!isNetwork()) return std::string(1, drive) + ":" + directoryText();
    std::string out = "\\\\" + server;
    if (!share.empty()) out.append(1, '\\').append(share);
    return out + directoryText();
}

char driveOfPath(std::string_view path, char currentDrive) {
    if (!hasDrive(path)) return currentDrive;
    char d = path[0];
    return (d >= 'a' && d <= 'z') ? static_cast<char>(d - 'a' + 'A') : d;
}

DosPath parseDosPath(std::string_view path, char currentDrive, std::string_view currentDirectory) {
    DosPath out;
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        std::vector<std::string> all;
        std::size_t start = 2;
        // Dots are not folded in these two fields, and ".." later in the path cannot climb out of
        // the share, because neither field enters `parts`.
        for (int field = 0; field < 2; ++field) {  // server and share, taken as they stand
            std::size_t end = start;
            while (end < path.size() && !isSeparator(path[end])) ++end;
            (field == 0 ? out.server : out.share) = dosnames::upperAscii(path.substr(start, end - start));
            start = end < path.size() ? end + 1 : end;
        }
        out.drive = 0;
        addComponents(out.parts, path.substr(start));
        return out;
    }
    out.drive = driveOfPath(path, currentDrive);
    if (hasDrive(path)) path.remove_prefix(2);
    // `currentDirectory` is used as passed, even when the path names another drive, so the caller
    // must supply the directory of the drive that driveOfPath returns. "C:X" is relative, "C:\X"
    // is not.
    if (path.empty() || !isSeparator(path.front())) addComponents(out.parts, currentDirectory);
    addComponents(out.parts, path);
    return out;
}

}  // namespace qor::platform

// File and path routines for a program that lives on shared network drives: shared opens
// with the "*:" drive wildcard, path probes, input paths and the pieces of a DOS path.
#pragma once

#include "platform/file.h"

#include <memory>
#include <string>
#include <string_view>

namespace qor {
struct Run;
}

namespace qor::core {

// The source name without its extension, "/" and the line: ("opt.c", 627) gives "opt/627".
std::string positionText(std::string_view source, int line);

// Opens an existing file read-only in text mode, sharing it with other programs. A path of
// 4 or more characters starting "*:" is tried on every drive from C: on (local drives, then
// remote ones). None without a message when no such file exists; when the open itself
// fails and `report` is set, message 3 with the path and "OPEN".
std::unique_ptr<platform::File> openSharedRead(Run& run, std::string_view path, bool report,
                                               std::string_view source = "sub", int line = 0);

// Opens a text file for writing: appended to when `append` is set, else created or emptied.
std::unique_ptr<platform::File> openForWriting(Run& run, std::string_view path, bool append, bool report,
                                               std::string_view source = "sub", int line = 0);

// Closes the file; a failed close reports message 3 with "fclose," + position. The pointer
// is emptied either way. False when the close failed.
bool closeFile(Run& run, std::unique_ptr<platform::File>& file, std::string_view position);

// 'D' directory, 'F' file, ' ' nothing.
char pathProbe(Run& run, std::string_view path);
bool fileExists(Run& run, std::string_view path);
bool deleteFile(Run& run, std::string_view path);

// The INDIR value, "\" when it is not empty and lacks one, then the name.
std::string inputPath(const Run& run, std::string_view name);
// Opens "QOR" + suffix (the dataset kind's file-name suffix) in the input path, shared.
std::unique_ptr<platform::File> openInputFile(Run& run, std::string_view kindSuffix, bool report);

namespace pathpart {
inline constexpr int Name = 1;
inline constexpr int Extension = 2;
inline constexpr int Directory = 3;
inline constexpr int Drive = 4;
inline constexpr int NameAndExtension = 5;
}  // namespace pathpart

// One part of a DOS path, cut to `limit` characters. Directory keeps its trailing "\"
// ("C:\DIR\" gives "\DIR\"); drive is "C:".
std::string pathPart(std::string_view path, int part, int limit);
// Drive and directory of the path, followed by the name.
std::string sameDirectory(std::string_view path, std::string_view name);
// The name cut at its first ".", then "." (unless the extension starts with one) and the
// extension.
std::string replaceExtension(std::string_view name, std::string_view extension);
// "BAT" below DOS 10, "CMD" from 10 on.
std::string batchExtension(Run& run);
std::string batchComment(std::string_view text);  // "REM ** " + text

}  // namespace qor::core

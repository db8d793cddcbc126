// Small helpers on host path texts and host directories.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qor::platform {

// Absolute, "." and ".." folded, no trailing slash.
std::string normalHostPath(const std::string& path);
std::string joinHost(const std::string& dir, const std::string& name);
std::vector<std::string> splitHost(const std::string& relative);
// The host path below `root` when `path` lies in it (on a component boundary), else none.
std::optional<std::string> hostPathBelow(const std::string& root, const std::string& path);

bool isHostDirectory(const std::string& path);  // following links
bool existsOnHost(const std::string& path);     // the entry itself, a dangling link too
std::string workingDirectory();                 // empty when unknown

}  // namespace qor::platform

// One pass over a host directory: the names in it, read straight from getdents64.
#pragma once

#include <string>
#include <vector>

namespace qor::platform {

// The names in the open directory `dirfd` ("." and ".." left out), in the order the
// filesystem gives them. False when the directory cannot be read.
bool readDirectoryNames(int dirfd, std::vector<std::string>& names);

// Opens a host directory for reading entries relative to it; -1 on failure (errno set).
int openDirectory(const std::string& hostPath);

}  // namespace qor::platform

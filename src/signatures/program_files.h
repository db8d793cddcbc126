// The signatures of a package's programs: every regular executable file (an ELF image or a
// script with an execute bit) that the package installed under the usual program folders,
// with the facts of the file as it is on the disk now.
#pragma once

#include "signatures/installed_package.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qor::signatures {

struct Signature {
    std::string name;         // the file's own name, upper case
    std::string description;  // "package - short description"
    std::uint64_t size = 0;
    int year = 1980, month = 1, day = 1;
    std::string version;  // the package version
};

// True when the listed path lies in one of the program folders.
bool inProgramFolder(const std::string& listedPath);

// Collects the package's programs. `root` is put before every listed path (empty: the
// paths as listed); `seen` holds the files already taken (device and inode), so that a file
// listed twice or under two names gives one signature. `longest` names longer than it are
// left out (and counted in `tooLong`).
void collectPrograms(const InstalledPackage& package, const std::string& root, std::size_t longest,
                     std::set<std::pair<std::uint64_t, std::uint64_t>>& seen, std::vector<Signature>& out,
                     std::size_t& tooLong);

}  // namespace qor::signatures

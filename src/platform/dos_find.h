// The search behind find first / find next over one host directory.
#pragma once

#include "platform/dos_files.h"
#include "platform/dos_name_cache.h"

#include <functional>
#include <memory>

#include <string>
#include <sys/types.h>
#include <vector>

namespace qor::platform {

struct FindSetup {
    int dirfd = -1;                      // owned by the search; -1: an unreadable directory
    std::vector<std::string> hostNames;  // the directory's names ("." and ".." left out)
    std::vector<std::string> dosNames;   // their DOS names, same order
    std::string pattern;                 // last component of the search path: "*.*"
    std::uint8_t search = 0;             // search attributes
    bool driveRoot = false;              // a drive's root lists no "." and ".."
    dev_t driveDevice = 0;               // entries on other filesystems are not entered
    std::shared_ptr<NameCache> cache;    // learns the subdirectories met
    std::string hostDirectory;           // the directory searched, as the cache keys it
    std::function<void()> pollBreak;     // called on each find next; may throw to end the run
};

std::unique_ptr<DirectorySearch> makeDirectorySearch(FindSetup setup);

}  // namespace qor::platform

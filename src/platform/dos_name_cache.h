// What the file system remembers of host directories for a run: the aliases handed out in
// each, and the host names of the subdirectories that searches have met, so that walking
// into them does not read their parent again.
#pragma once

#include "platform/dos_names.h"

#include <ctime>
#include <string>
#include <sys/types.h>
#include <unordered_map>

namespace qor::platform {

using DosToHost = std::unordered_map<std::string, std::string>;

// The names of the directory last read to resolve a name, kept while the directory does
// not change, so that opening many files of one directory reads it once.
struct DirectorySnapshot {
    std::string directory;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    DosToHost byDosName;    // DOS name -> host name
    DosToHost byUpperName;  // host name upper-cased -> the first such host name in byte order
};

struct NameCache {
    std::unordered_map<std::string, dosnames::AliasTable> aliases;  // by host directory
    std::unordered_map<std::string, DosToHost> subdirectories;      // by host directory
    DirectorySnapshot lastRead;
};

}  // namespace qor::platform

// What the file system remembers of host directories for a run: the aliases handed out in
// each, the host names of the subdirectories that searches have met, so that walking into
// them does not read their parent again, the names of the directories read to resolve a
// name, and the host directory that each DOS directory path resolved to.
#pragma once

#include "platform/dos_names.h"

#include <ctime>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <unordered_set>

namespace qor::platform {

using DosToHost = std::unordered_map<std::string, std::string>;

// The names of a directory read to resolve a name, kept while the directory does not
// change, so that opening many files of one directory reads it once.
struct DirectorySnapshot {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    // The directory had not changed for a while when it was read: an unchanged time then
    // means unchanged names, and the snapshot answers for a name that is not there. A
    // directory changed just before the read may change again within the same tick of its
    // clock without a new time, so its snapshot only ever backs up a probe of the name.
    bool settled = false;
    DosToHost byDosName;    // DOS name -> host name
    DosToHost byUpperName;  // host name upper-cased -> the first such host name in byte order
    std::unordered_set<std::string> hostNames;
};

struct NameCache {
    std::unordered_map<std::string, dosnames::AliasTable> aliases;  // by host directory
    std::unordered_map<std::string, DosToHost> subdirectories;      // by host directory
    std::unordered_map<std::string, DirectorySnapshot> listings;    // by host directory
    // A host directory and DOS components below it (see directoryKey) -> the host directory
    // they resolved to; checked with one stat when used.
    std::unordered_map<std::string, std::string> directories;
};

}  // namespace qor::platform

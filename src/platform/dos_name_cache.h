// What the file system remembers of host directories for a run: the aliases handed out in
// each, and the host names of the subdirectories that searches have met, so that walking
// into them does not read their parent again.
#pragma once

#include "platform/dos_names.h"

#include <string>
#include <unordered_map>

namespace qor::platform {

using DosToHost = std::unordered_map<std::string, std::string>;

struct NameCache {
    std::unordered_map<std::string, dosnames::AliasTable> aliases;  // by host directory
    std::unordered_map<std::string, DosToHost> subdirectories;      // by host directory
};

}  // namespace qor::platform

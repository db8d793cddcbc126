// The installed packages of a dpkg admin folder (/var/lib/dpkg): the stanzas of its status
// file whose Status says installed ("install ok installed", "hold ok installed"), each with the file list info/<name>.list
// (or info/<name>:<arch>.list for a package of a foreign or "same" architecture).
#pragma once

#include "signatures/installed_package.h"

#include <optional>
#include <string>
#include <vector>

namespace qor::signatures {

struct DpkgRead {
    std::vector<InstalledPackage> packages;
    std::string error;  // set when the status file cannot be read
};

DpkgRead readDpkgDatabase(const std::string& adminDirectory);

// One stanza of the status file, as its fields stand (continuation lines dropped but the
// first line of Description kept). Exposed for tests of odd stanzas.
struct DpkgStanza {
    std::string package, status, version, architecture, description;
};
std::vector<DpkgStanza> parseDpkgStatus(const std::string& text);

}  // namespace qor::signatures

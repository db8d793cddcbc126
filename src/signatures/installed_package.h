// What a package manager says of one installed package: its name, version, one-line
// description and the paths of the files it installed.
#pragma once

#include <string>
#include <vector>

namespace qor::signatures {

struct InstalledPackage {
    std::string name;
    std::string version;
    std::string summary;             // the short description
    std::vector<std::string> files;  // absolute paths as the package manager lists them
};

}  // namespace qor::signatures

// A file specification taken apart: drive, directory, name and extension, as DOS splits a
// path ("C:\DOS\EDIT.COM": "C:", "\DOS\", "EDIT", ".COM").
#pragma once

#include <string>
#include <string_view>

namespace qor::inventory {

struct SpecParts {
    std::string drive;      // "C:", "*:" or empty
    std::string directory;  // with its trailing backslash, or empty
    std::string name;
    std::string extension;  // with its leading dot, or empty
};

SpecParts splitSpec(std::string_view spec);

}  // namespace qor::inventory

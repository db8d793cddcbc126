// Where a directory node's entries live, as DOS paths.
#include "inventory/file_listing.h"
#include "inventory/scanner.h"

namespace qor::inventory {

std::string DirectoryNode::directoryText() const {
    std::string out = server.empty() ? std::string(1, drive) + ":" : "\\\\" + server + "\\" + drive + "$";
    out += path.empty() ? "\\" : path;
    if (out.back() != '\\') out += '\\';
    return out;
}

std::string entryPath(const DirectoryNode& directory, std::string_view name) {
    return directory.directoryText() + std::string(name);
}

}  // namespace qor::inventory

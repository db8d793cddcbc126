/*
 * Takes a specification apart from the left, removing each part before it looks for the next.
 */
#include "inventory/file_spec.h"

namespace qor::inventory {

SpecParts splitSpec(std::string_view spec) {
    SpecParts parts;
    if (spec.size() >= 2 && spec[1] == ':') {
        parts.drive = std::string(spec.substr(0, 2));
        spec.remove_prefix(2);
    }
    std::size_t slash = spec.find_last_of("\\/");
    if (slash != std::string_view::npos) {
        parts.directory = std::string(spec.substr(0, slash + 1));
        spec.remove_prefix(slash + 1);
    }
    // The directory is already gone, so \A.B\README has no extension; A.B.C gives A.B and .C.
    std::size_t dot = spec.rfind('.');
    if (dot == std::string_view::npos) {
        parts.name = std::string(spec);
    } else {
        parts.name = std::string(spec.substr(0, dot));
        parts.extension = std::string(spec.substr(dot));
    }
    return parts;
}

}  // namespace qor::inventory

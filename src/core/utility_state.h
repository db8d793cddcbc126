// What the shared file, text and screen utilities keep for one run.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace qor::core {

struct UtilityState {
    std::optional<std::vector<char>> driveLetters;  // for "*:" paths: local, then remote
    std::optional<char> fieldSeparator;             // chosen at the first field join
    bool quotedFields = false;                      // MASHCHAR=C
    std::int64_t pageLines = 0;                     // line feeds written while paging
};

}  // namespace qor::core

// Whole host files read as text for the package databases.
#pragma once

#include <optional>
#include <string>

namespace qor::signatures {

// The file's bytes; none when it cannot be opened or read.
std::optional<std::string> readHostText(const std::string& hostPath);

}  // namespace qor::signatures

// Random bytes from the kernel, for names that must differ across machines and runs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace qor::platform {

// `count` bytes from the kernel's random source; none when it cannot give them.
std::optional<std::string> randomBytes(std::size_t count);

}  // namespace qor::platform

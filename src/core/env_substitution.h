// Environment references in option values: the first NAME between two delimiters
// (ENVCHAR, else QOREVC cut to 9 characters, else "%%") is replaced by the variable's value.
#pragma once

#include <string>
#include <string_view>

namespace qor {
struct Run;
}

namespace qor::core {

// The value with its first environment reference replaced; unchanged under NOEVSUB, for
// values shorter than 3 characters and without a pair of delimiters.
std::string substituteEnvironment(const Run& run, std::string_view value);

}  // namespace qor::core

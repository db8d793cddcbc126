// A database connection string may hold a password: whatever the program shows of one goes
// through here first.
#pragma once

#include <string>
#include <string_view>

namespace qor::core {

// The text with the value of every "password=" keyword (any case, quoted or bare) and the
// password of every "scheme://user:password@host" URI replaced by "********".
std::string maskPasswords(std::string_view text);

}  // namespace qor::core

// Letter case below core. The platform and the dBASE library sit under core and cannot use
// core/text_utils.h, so they keep this one copy of its rule: ASCII letters only, every other
// byte as it is, whatever the locale. DOS names are upper-cased the same way: a host name
// with bytes above 127 gets an alias (platform/dos_names.h) rather than a code page's capitals.
#pragma once

#include <string>
#include <string_view>

namespace qor::platform {

char upperLetter(char c);
std::string upperAscii(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace qor::platform

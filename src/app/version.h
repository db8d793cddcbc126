// The program's version and the version of this build.
#pragma once

namespace qor::app {

inline constexpr const char* ProgramVersion = "1.70B";

// The build's own version ("1.70.0", with the source revision when it was known).
const char* buildVersion();

}  // namespace qor::app

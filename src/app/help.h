// The words a Linux user tries first: --help, -h and /? print the usage, --version the
// version. They are taken as the first argument before anything else of the run is read
// (no INI file, no environment option, no banner), so no command word changes meaning.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::platform {
class Console;
}

namespace qor::app {

enum class HelpWord { None, Usage, Version };

HelpWord helpWordOf(const std::vector<std::string>& arguments);

std::string usageText();
std::string versionText();

// The usage or version text when the first argument asks for one, else nothing.
std::optional<std::string> helpAnswer(const std::vector<std::string>& arguments);

// Writes the usage or version to standard output when the first argument asks for it;
// false when it does not, and the run goes on.
bool answerHelpWord(platform::Console& console, const std::vector<std::string>& arguments);

}  // namespace qor::app

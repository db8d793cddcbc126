// How an option is written on the command line, as --help and the manual show it.
#pragma once

#include <string>

namespace qor::core {
struct OptionDef;
}

namespace qor::app {

// What follows the name: "" for a switch, "=n" for a number, "=text", "=letters", ...;
// "[=letter]" where a value is optional.
std::string valueForm(const core::OptionDef& option);

// Whether the option has an abbreviation other than its name (ID's is ID itself).
bool hasOwnAbbreviation(const core::OptionDef& option);

// "/FILETYPE=word", "/APPEND".
std::string optionForm(const core::OptionDef& option);

}  // namespace qor::app

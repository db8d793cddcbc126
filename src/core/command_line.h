// Command-line parsing: the command word, the file specification list and the options
// written /NAME, /NAME=VALUE or /NAME:VALUE ("-" for "/"), with user-defined commands
// expanded before the words are read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qor {
struct Run;
}

namespace qor::core {

inline constexpr int MaxFileSpecs = 20;
inline constexpr int MaxExpansions = 26;
inline constexpr std::size_t CommandLineLimit = 300;

// Parses the command line text (the arguments after the program name): sets
// run.commandWord, appends file arguments to run.fileSpecs and sets the options.
// False when a user-defined command failed to expand (the command word then stays).
bool parseCommandLine(Run& run, const std::string& line);

// One word after the command word (also every word of the QOR variable): a file argument,
// or an option when it begins with "/" or "-". On the host a "/" word that names no option
// but an existing absolute host path is a file argument (its DOS path). More than 20 file
// arguments end the run with message 5.
void processArgument(Run& run, std::string_view word);

// The words of a text separated by any of the separator characters (blanks and tabs).
std::vector<std::string> splitWords(std::string_view text, std::string_view separators = " \t");

// Number of file arguments stored in run.fileSpecs.
int fileSpecCount(const Run& run);

}  // namespace qor::core

// Options from the environment and the INI files, in the order of start-up:
// QOROPT, QORSI1/QORSI2, the INI files (server, then current directory or PATH), QOR.
#pragma once

#include <string>
#include <string_view>

namespace qor {
struct Run;
}

namespace qor::core {

// QOROPT: comma, blank or tab separated switch names, each set with an empty value.
void applyQorOpt(Run& run);
// QORSI1 sets SHOWINI (summary display), else QORSI2 sets SHOWINI=d (detailed display).
void applyShowIniPresets(Run& run);
// QORINI (NONE, NOLAN, <file), \QOR\QOR.INI on the first remote drive that holds it, then
// QOR.INI in the current directory or along PATH.
void readIniFiles(Run& run);
// QOR: every word goes through processArgument, as a word after the command word.
void applyQorVariable(Run& run);

// Reads one INI file (a DOS path) and sets its options. False when it cannot be opened.
bool processIniFile(Run& run, const std::string& dosPath);

// Empty when the INI file may set the options that run commands (VIRUSCMD, ZIP, VIEWER,
// COMSPEC, COMMAND); else why not: it, or its folder, can be written by group or others, or
// belongs to another user than root or the one running qor. Such a file still sets its plain
// options; each command option in it is refused with message 97.
std::string iniTrustFault(Run& run, const std::string& dosPath);

// Splits one INI line into name and value (upper case). False after message 59; true
// with an empty name for a line that sets nothing.
bool parseIniLine(Run& run, std::string_view line, std::string& name, std::string& value);

}  // namespace qor::core

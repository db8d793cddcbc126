// Capturing a text file line by line as status items.
#pragma once

#include "status/item_codes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {
struct Run;
}

namespace qor::status {

// Captures one file: a heading item "^" + label, then one item per line (directory, join
// character, name, join character, line); under UNPACKFIELDS one record per line with the
// file's name and directory in their own fields. False when the file cannot be opened.
bool captureFile(Run& run, const std::string& path, const std::string& label, item::Code itemCode);

// The lines of a captured file as the capture keeps them: at most 200 characters each, the
// line feed replaced by a blank. None when the file cannot be opened.
std::optional<std::vector<std::string>> capturedLines(Run& run, const std::string& path);

// True for the name of one of the LAN and Windows configuration files the INI request type
// captures (LANMAN.INI, WIN.INI, ... PROGMAN.INI), in any case: the program search notes such
// files for TEXTFILESCAN (inventory::noteConfigurationFile).
bool isApplicationFileName(std::string_view name);

// An environment string "NAME=value" as ENV writes it: the value as "********" when the
// name holds PASS, SECRET, TOKEN, KEY, CREDENTIAL, AUTH or COOKIE in any case.
std::string maskedEnvironmentString(std::string_view entry);

}  // namespace qor::status

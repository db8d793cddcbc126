// Capturing a text file line by line as status items.
#pragma once

#include <string>

namespace qor { struct Run; }

namespace qor::status {

// Captures one file: a heading item "^" + label, then one item per line (directory, join
// character, name, join character, line); under UNPACKFIELDS one record per line with the
// file's name and directory in their own fields. False when the file cannot be opened.
bool captureFile(Run& run, const std::string& path, const std::string& label, int itemCode);

}  // namespace qor::status

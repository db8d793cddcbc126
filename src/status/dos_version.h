// The operating system the program runs under.
#pragma once

#include <string>

namespace qor {
struct Run;
}

namespace qor::status {

bool isOs2Box(Run& run);              // DOS major version 10 or more
std::string osVersionText(Run& run);  // "DOS  6.20", "OS/2  1.30", or the machine's own text

}  // namespace qor::status

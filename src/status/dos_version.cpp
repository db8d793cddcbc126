/*
 * Names the operating system, preferring the machine's own text; a DOS major version of 10 or more
 * counts as OS/2, so 10.30 reads as OS/2 1.30.
 */
#include "status/dos_version.h"

#include "core/run.h"
#include "status/status_output.h"

namespace qor::status {

bool isOs2Box(Run& run) { return run.machine.dos().dosVersion().major >= 10; }

std::string osVersionText(Run& run) {
    if (auto own = run.machine.dos().osVersionText()) return own->substr(0, 29);
    auto version = run.machine.dos().dosVersion();
    bool os2 = version.major >= 10;
    return format("%s %d.%d", os2 ? "OS/2 " : "DOS ", os2 ? version.major - 9 : version.major, version.minor)
        .substr(0, 29);
}

}  // namespace qor::status

/*
 * Saves the profile text to disk first, because the machine loader is given a path.
 */
#include "support/profile_machine.h"

namespace qortest {

std::unique_ptr<qor::platform::Machine> profileMachine(const std::string& profileText, const TempDir& dir) {
    const auto path = dir / "machine.ini";
    writeFile(path, profileText);
    return qor::platform::loadProfileMachine(path.string());
}

}  // namespace qortest

// Builds a simulated PC from profile text in a test's temporary folder.
#pragma once

#include "platform/machine.h"
#include "support/test_support.h"

#include <memory>
#include <string>

namespace qortest {

// Writes the profile text to dir/"machine.ini" and loads it. Drive host directories are
// relative to dir; the test creates them. Throws ProfileError when the text does not parse.
std::unique_ptr<qor::platform::Machine> profileMachine(const std::string& profileText, const TempDir& dir);

}  // namespace qortest

// Set-ups for fault tests that need root: a small disk that can be filled, in a mount
// namespace of the test process's own, so no other process (and no other test binary)
// ever sees it, and it goes when the test process ends, however it ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace qortest {

// Mounts a tmpfs of `bytes` at `at` (created when missing). Empty when done; otherwise why it
// cannot be done here (not root, no mount namespaces), for GTEST_SKIP.
std::string mountSmallDisk(const std::filesystem::path& at, std::uint64_t bytes);
void unmountDisk(const std::filesystem::path& at);

// Fills the disk holding `filler` with that file until nothing more fits, then gives back
// `leaveFree` bytes (rounded to whole pages by the file system).
void fillDisk(const std::filesystem::path& filler, std::uint64_t leaveFree);

// Takes this test process into a mount namespace of its own (once); empty when done,
// otherwise why not.
std::string privateMountNamespace();

}  // namespace qortest

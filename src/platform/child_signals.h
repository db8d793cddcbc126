// What a child process starts with. This process ignores SIGPIPE, so that a reader of its
// output that goes away ends no run; a child gets the default back, as a shell would give it.
#pragma once

#include <spawn.h>

namespace qor::platform {

class ChildSignals {
public:
    ChildSignals();
    ~ChildSignals();
    ChildSignals(const ChildSignals&) = delete;
    ChildSignals& operator=(const ChildSignals&) = delete;

    // For posix_spawn: SIGPIPE back at its default in the child.
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_{};
};

}  // namespace qor::platform

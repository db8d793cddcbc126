/*
 * Builds one set of spawn attributes per object, valid until its destructor frees them.
 */
#include "platform/child_signals.h"

#include <csignal>

namespace qor::platform {

ChildSignals::ChildSignals() {
    posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    // Without this flag posix_spawn ignores the default set.
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF);
}

ChildSignals::~ChildSignals() { posix_spawnattr_destroy(&attributes_); }

}  // namespace qor::platform

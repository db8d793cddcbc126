// What the file scan takes from a subsystem that builds on inventory: the servers of a
// SERVERS scan come from the network, which inventory cannot call by name. The app binds
// them once per run, before the command runs (app/feature_bindings.cpp). Unbound, a SERVERS
// scan walks nothing.
#pragma once

#include "inventory/scanner.h"

#include <vector>

namespace qor {
struct Run;
}

namespace qor::inventory {

struct BoundSources {
    std::vector<ServerDisks> (*servers)(Run&) = nullptr;  // the servers a SERVERS scan walks
};

BoundSources& boundSources(Run& run);

}  // namespace qor::inventory

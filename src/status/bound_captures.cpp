/*
 * Looks up the routines bound to this run and calls them; a request type whose routine is not
 * bound counts as a success.
 */
#include "status/bound_captures.h"

#include "core/run.h"

namespace qor::status {

BoundCaptures& boundCaptures(Run& run) { return run.subsystem<BoundCaptures>(); }

bool captureProgramSearch(Run& run) {
    const auto capture = boundCaptures(run).programSearch;
    return capture ? capture(run) : true;
}

bool captureLanManager(Run& run) {
    const auto capture = boundCaptures(run).lanManager;
    return capture ? capture(run) : true;
}

}  // namespace qor::status

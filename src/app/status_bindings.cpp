/*
 * Puts three routines of the programs and network subsystems into the run's BoundCaptures, through
 * which they can be called without naming those subsystems.
 */
#include "app/status_bindings.h"

#include "core/run.h"
#include "network/lan_capture.h"
#include "network/server_disk_space.h"
#include "programs/programs_command.h"
#include "status/bound_captures.h"

namespace qor::app {

void bindStatusCaptures(Run& run) {
    status::BoundCaptures& bound = status::boundCaptures(run);
    bound.programSearch = programs::captureProgramSearch;
    bound.lanManager = network::captureLan;
    bound.serverDiskSpace = network::serverDiskSpaceByNetwork;
}

}  // namespace qor::app

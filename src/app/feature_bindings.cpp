/*
 * Stores functions of the program search and the network code in slots reached through the Run.
 */
#include "app/feature_bindings.h"

#include "core/run.h"
#include "inventory/bound_sources.h"
#include "network/lan_capture.h"
#include "network/server_disk_space.h"
#include "network/server_scan.h"
#include "programs/programs_command.h"
#include "status/bound_captures.h"

namespace qor::app {

void bindFeatures(Run& run) {
    // This must be a reference: a copy would take the assignments and leave the run's slots unset.
    status::BoundCaptures& captures = status::boundCaptures(run);
    captures.programSearch = programs::captureProgramSearch;
    captures.lanManager = network::captureLan;
    captures.serverDiskSpace = network::serverDiskSpaceByNetwork;
    inventory::boundSources(run).servers = network::serversToScan;
}

}  // namespace qor::app

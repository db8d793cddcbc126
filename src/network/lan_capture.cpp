#include "network/lan_capture.h"

#include "core/option_codes.h"
#include "core/option_table.h"
#include "core/run.h"
#include "network/lan_status.h"
#include "network/netware.h"
#include "network/network_state.h"
#include "network/network_type.h"
#include "network/vines.h"
#include "network/workstation_capture.h"

namespace qor::network {

namespace {

namespace at {
// The positions this file's messages and traces name: numbers fixed once, so that a
// message stays the same when the code around it moves.
enum Position : int {
    DetectionStatus = 23,
};
}  // namespace at

// A LAN Manager workstation that answered the detection with an error (not with "not
// started") is reported when the LAN is asked for.
void reportDetectionTrouble(Run& run) {
    const int answered = state(run).detectionStatus;
    if (answered == status::Success || isNotStarted(answered)) return;
    setLastStatus(run, answered);
    checkLastStatus(run, "lanman", at::DetectionStatus);
}

}  // namespace

bool captureLan(Run& run) {
    if (core::optionGiven(run, opt::SKIPLAN)) return true;
    switch (networkType(run)) {
        case NetworkType::LanManager: captureWorkstation(run); break;
        case NetworkType::NetWare: captureNetWare(run); break;
        case NetworkType::Vines: captureVines(run); break;
        case NetworkType::None: reportDetectionTrouble(run); break;
    }
    return true;
}

}  // namespace qor::network

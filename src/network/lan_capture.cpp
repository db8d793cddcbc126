#include "network/lan_capture.h"

#include "core/option_codes.h"
#include "core/option_table.h"
#include "core/run.h"
#include "network/netware.h"
#include "network/network_type.h"
#include "network/vines.h"
#include "network/workstation_capture.h"

namespace qor::network {

bool captureLan(Run& run) {
    if (core::optionGiven(run, opt::SKIPLAN)) return true;
    switch (networkType(run)) {
    case NetworkType::LanManager: captureWorkstation(run); break;
    case NetworkType::NetWare: captureNetWare(run); break;
    case NetworkType::Vines: captureVines(run); break;
    case NetworkType::None: break;
    }
    return true;
}

}  // namespace qor::network

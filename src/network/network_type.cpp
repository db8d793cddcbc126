#include "network/network_type.h"

#include "core/option_codes.h"
#include "core/option_table.h"
#include "core/run.h"
#include "network/lan_status.h"
#include "network/lanman_access.h"
#include "network/netware.h"
#include "network/vines.h"

namespace qor::network {

namespace {

NetworkType detect(Run& run) {
    if (netwareShellVersion(run) != 0) return NetworkType::NetWare;
    if (vinesPresent(run)) return NetworkType::Vines;
    // A run that does not ask for the LAN hears nothing of it: the detection only notes
    // what the workstation answered, and the LAN request type reports it.
    NetworkState& st = state(run);
    setQuietPresence(run);
    st.silent = true;
    const bool answered = workstationInfo(run).has_value();
    st.silent = false;
    st.detectionStatus = st.lastStatus;
    return answered ? NetworkType::LanManager : NetworkType::None;
}

}  // namespace

NetworkType networkType(Run& run) {
    if (core::optionGiven(run, opt::SKIPLAN)) return NetworkType::None;
    NetworkState& st = state(run);
    if (!st.type) st.type = detect(run);
    return *st.type;
}

}  // namespace qor::network

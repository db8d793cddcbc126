// The parts of STATUS and DISKSPACE whose work lives in a subsystem that builds on status (the
// program search, the LAN Manager capture and server disk space). Those subsystems add their
// items through status, so status cannot call them by name; the app binds them once per run,
// before the command runs. Unbound, each does nothing.
#pragma once

#include <optional>

namespace qor {
struct Run;
}

namespace qor::status {

struct BoundCaptures {
    bool (*programSearch)(Run&) = nullptr;  // the PRO request type
    bool (*lanManager)(Run&) = nullptr;     // the LAN request type
    // DISKSPACE /SERVERS: none when the workstation is on no network, else the result of the
    // network's answer (the servers' report, or the refusal of NetWare and Vines).
    std::optional<bool> (*serverDiskSpace)(Run&) = nullptr;
};

BoundCaptures& boundCaptures(Run& run);

// The request types' entries into the bound routines.
bool captureProgramSearch(Run& run);  // PRO
bool captureLanManager(Run& run);     // LAN

}  // namespace qor::status

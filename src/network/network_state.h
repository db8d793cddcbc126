// What the network subsystem keeps for the run: the status of the last LAN Manager call,
// the quiet presence switch, the buffer policy and the detected network type.
#pragma once

#include <cstdint>
#include <optional>

namespace qor {
struct Run;
}

namespace qor::network {

enum class NetworkType { None = 0, LanManager = 1, NetWare = 2, Vines = 3 };

// How a receive buffer is sized from the bytes a call says it needs (BUFSIZE).
struct BufferPolicy {
    enum class Mode { Factor, Add };
    Mode mode = Mode::Factor;
    std::uint64_t number = 1;
};

struct NetworkState {
    int lastStatus = 0;                  // of the most recent LAN Manager call
    bool quietPresence = false;          // the next "not started" passes silently, once
    bool silent = false;                 // statuses are kept, not reported (network detection)
    int detectionStatus = 0;             // what the LAN Manager workstation answered the detection
    std::optional<BufferPolicy> policy;  // fixed at first use
    std::optional<NetworkType> type;     // detected once per run
};

NetworkState& state(Run& run);

}  // namespace qor::network

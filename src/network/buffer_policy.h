// The receive-buffer policy of the LAN Manager calls (BUFSIZE): a factor or an addition
// applied to the size a call says it needs.
#pragma once

#include "network/network_state.h"

#include <cstdint>
#include <string_view>

namespace qor {
struct Run;
}

namespace qor::network {

// "2F": factor 2; "100": add 100; no value: factor 1. Digits are read as far as they go.
BufferPolicy parseBufferPolicy(std::string_view value, bool given);

// The policy of the run, fixed at its first use.
const BufferPolicy& bufferPolicy(Run& run);

std::uint64_t bufferSize(const BufferPolicy& policy, std::uint64_t needed);

}  // namespace qor::network

/*
 * Turns the BUFSIZE text into a rule for sizing receive buffers and applies it to the size a call
 * asks for. The rule is parsed at the first request and kept in the run's network state, so later
 * requests reuse it.
 */
#include "network/buffer_policy.h"

#include "core/option_codes.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"

#include <cctype>
#include <string>

namespace qor::network {

namespace {

constexpr std::uint64_t numberCeiling = 0xFFFFFFFFu;

std::uint64_t leadingNumber(std::string_view text) {
    std::uint64_t n = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
        // Stopping here keeps n small enough that the next multiplication by ten cannot overflow,
        // however long the digit string.
        if (n > numberCeiling) return numberCeiling;
    }
    return n;
}

}  // namespace

BufferPolicy parseBufferPolicy(std::string_view value, bool given) {
    BufferPolicy policy;
    if (!given) return policy;
    if (!value.empty() && core::upperLetter(value.back()) == 'F') {
        policy.mode = BufferPolicy::Mode::Factor;
        policy.number = leadingNumber(value.substr(0, value.size() - 1));
    } else {
        // An option given without a number becomes an addition of 0, which leaves the needed size
        // as it is.
        policy.mode = BufferPolicy::Mode::Add;
        policy.number = leadingNumber(value);
    }
    return policy;
}

const BufferPolicy& bufferPolicy(Run& run) {
    NetworkState& st = state(run);
    if (!st.policy)
        st.policy = parseBufferPolicy(core::optionValue(run, opt::BUFSIZE), core::optionGiven(run, opt::BUFSIZE));
    return *st.policy;
}

std::uint64_t bufferSize(const BufferPolicy& policy, std::uint64_t needed) {
    // For 300 needed bytes, "2F" gives 600 and "100" gives 400.
    return policy.mode == BufferPolicy::Mode::Factor ? policy.number * needed : policy.number + needed;
}

}  // namespace qor::network

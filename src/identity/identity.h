// Identity: the identity options, the ID record, the stamp values of output records.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qor {
struct Run;
}

namespace qor::identity {

// The text of an identity stamp field of an output record: `field` is "USERNAME", "COMPID"
// or "USERID" (compared in capitals); the result is cut to `maxLength`. Any other name is an
// internal error and gives the empty string.
std::string identityStampValue(Run& run, std::string_view field, std::size_t maxLength = 30);

// The separators that PARSEIDS splits identity values at: TKPARSEID, else ", ", fixed at the
// first use in a run.
const std::string& idSeparators(Run& run);

}  // namespace qor::identity

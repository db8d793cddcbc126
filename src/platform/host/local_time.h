// A moment of the host clock as the machine's date and time, in local time.
#pragma once

#include "platform/machine.h"

#include <ctime>
#include <optional>

namespace qor::platform::host {

// None when the C library cannot convert the moment.
std::optional<DateTime> localDateTime(std::time_t t);

}  // namespace qor::platform::host

// What the status capture keeps for the whole run.
#pragma once

namespace qor::status {

struct StatusState {
};

}  // namespace qor::status

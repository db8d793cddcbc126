// The count of identified programs against PROGSLIMIT.
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "programs/identification.h"
#include "programs/program_search.h"
#include "programs/programs_state.h"

#include <cstdlib>

namespace qor::programs {

namespace {

constexpr std::int64_t kDefaultLimit = 30000;

std::int64_t limitOf(const Run& run) {
    if (!core::optionGiven(run, opt::PROGSLIMIT)) return kDefaultLimit;
    // Text without a leading number gives 0, and then the first identified program already exceeds
    // the limit.
    return std::strtoll(core::optionValue(run, opt::PROGSLIMIT).c_str(), nullptr, 10);
}

}  // namespace

void countIdentifiedProgram(Run& run) {
    ProgramsState& s = state(run);
    if (!s.limitRead) {
        s.limit = limitOf(run);
        s.limitRead = true;
    }
    // The count goes up before the comparison: with a limit of 30000, program 30000 passes quietly
    // and program 30001 reports the message and stops the walk.
    if (++s.identified <= s.limit) return;
    core::report(run, msg::ProgsLimitExceeded);
    stopScan(run);
}

bool progsLimitExceeded(const Run& run) {
    const ProgramsState& s = run.subsystem<ProgramsState>();
    return s.limitRead && s.identified > s.limit;
}

}  // namespace qor::programs

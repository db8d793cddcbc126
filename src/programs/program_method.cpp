// The global method string (PROGMETHOD) and the identification trace level.
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "core/trace.h"
#include "programs/identification.h"
#include "programs/programs_state.h"

namespace qor::programs {

namespace {

constexpr std::size_t kMethodLimit = 10;
constexpr const char* kDefaultMethod = "NS";

int traceLevelOf(const Run& run) {
    // Letter 4 is tested first, so giving both letters yields level 2.
    if (core::debugLetter(run, '4')) return 2;
    if (core::debugLetter(run, '3')) return 1;
    return 0;
}

}  // namespace

void prepareMethod(Run& run) {
    MethodSettings& m = state(run).method;
    // The first call settles everything, so later calls keep those settings and an overlong
    // PROGMETHOD is reported once.
    if (m.fixed) return;
    m.fixed = true;
    std::string method;
    if (core::optionGiven(run, opt::PROGMETHOD)) {
        method = core::optionValue(run, opt::PROGMETHOD);
        // Ten characters are accepted; eleven are reported and cleared, which leads to the default
        // below as if the option were absent.
        if (method.size() > kMethodLimit) {
            core::report(run, msg::OptionSyntax, "PROGMETHOD", method);
            method.clear();
        }
    }
    m.globalMethod = method.empty() ? kDefaultMethod : core::upperCase(method);
    // The search runs on the upper-cased text, so an o in either case and at any position sets the
    // override.
    m.override = m.globalMethod.find('O') != std::string::npos;
    m.traceLevel = traceLevelOf(run);
    m.traceRecords = core::debugLetter(run, 'P');
}

}  // namespace qor::programs

// Environment references in option values: delimiters, the first reference only, unknown
// variables, NOEVSUB, ENVCHAR and QOREVC.
#include "core/env_substitution.h"
#include "core/option_table.h"
#include "option_test_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qor::core::optionValue;
using qor::core::setOption;
using qor::core::setOptionByName;
using qor::core::substituteEnvironment;
using qortest::OptionRun;

// Each row runs on its own OptionRun, with settings applied through setOptionByName after the
// environment is ready.
struct SubstitutionCase {
    std::vector<std::pair<const char*, const char*>> settings;  // options set first
    const char* qorEvc;                                         // nullptr: not set
    const char* value;
    const char* expected;
};

TEST(EnvironmentSubstitution, FirstReferenceIsReplaced) {
    // Only the first pair of delimiters counts: two references in a row give ANN followed by the
    // second one untouched. An unknown variable or an empty name becomes nothing, while an
    // unclosed reference stays as written. ENVCHAR wins over QOREVC when both are set, and a
    // QOREVC longer than the delimiters in the value is cut to fit.
    const SubstitutionCase cases[] = {
        {{}, nullptr, "%%QORTESTUSER%%\\X", "ANN\\X"},
        {{}, nullptr, "F:\\%%qortestuser%%\\INV", "F:\\ANN\\INV"},
        {{}, nullptr, "%%QORTESTUSER%%%%QORTESTUSER%%", "ANN%%QORTESTUSER%%"},
        {{}, nullptr, "A%%QORTESTUSER", "A%%QORTESTUSER"},
        {{}, nullptr, "X%%QORTESTNONE%%Y", "XY"},
        {{}, nullptr, "%%%%", ""},
        {{}, nullptr, "%%", "%%"},
        {{}, nullptr, "#QORTESTUSER#", "#QORTESTUSER#"},
        {{}, "#", "#QORTESTUSER#\\X", "ANN\\X"},
        {{}, "", "%%QORTESTUSER%%", "ANN"},
        {{}, "@@@@@@@@@@@@", "@@@@@@@@@QORTESTUSER@@@@@@@@@", "ANN"},
        {{{"ENVCHAR", "!"}}, "#", "!QORTESTUSER!#QORTESTUSER#", "ANN#QORTESTUSER#"},
        {{{"ENVCHAR", ""}}, nullptr, "%%QORTESTUSER%%", "ANN"},
        {{{"NOEVSUB", ""}}, nullptr, "%%QORTESTUSER%%", "%%QORTESTUSER%%"},
    };
    for (const SubstitutionCase& c : cases) {
        SCOPED_TRACE(c.value);
        OptionRun fixture;
        fixture.setEnv("QORTESTUSER", "ANN");
        // An empty QOREVC is still set here, unlike nullptr, and must leave %% as the delimiter.
        if (c.qorEvc) fixture.setEnv("QOREVC", c.qorEvc);
        for (const auto& [name, value] : c.settings) setOptionByName(*fixture.run, name, value);
        EXPECT_EQ(substituteEnvironment(*fixture.run, c.value), c.expected);
    }
}

TEST(EnvironmentSubstitution, AppliesWhenAnOptionIsSet) {
    OptionRun fixture;
    fixture.setEnv("QORTESTSRV", "F:");
    // Nothing calls substituteEnvironment here, so the replaced text proves that setOption does it
    // before storing.
    setOption(*fixture.run, qor::opt::OUTDIR, "%%QORTESTSRV%%\\INV");
    EXPECT_EQ(optionValue(*fixture.run, "OUTDIR"), "F:\\INV");
}

}  // namespace

#include "autorun/autorun_decision.h"

#include "autorun/autorun_record.h"
#include "autorun/autorun_state.h"
#include "autorun/conditions.h"
#include "autorun/drive_measurements.h"
#include "autorun/space_extension.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/trace.h"
#include "identity/id_form.h"
#include "identity/identity_state.h"
#include "identity/state_record.h"
#include "status/cmos.h"
#include "status/drives.h"

#include <cstdio>
#include <cstdlib>

namespace qor::autorun {

namespace {

constexpr std::uint64_t kDefaultSpaceThreshold = 2000000;
constexpr std::uint64_t kSpaceUnit = 1000;  // AUTOSPACE counts thousands of bytes
constexpr std::uint32_t kDefaultPeriod = 14;
constexpr const char* kWeekdays[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int dayOfYear(const platform::DateTime& date) {
    static constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int month = date.month >= 1 && date.month <= 12 ? date.month : 1;
    return kDaysBefore[month - 1] + date.day + (month > 2 && isLeapYear(date.year) ? 1 : 0);
}

void takeToday(Run& run, const platform::DateTime& now) {
    auto& st = state(run);
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", now.month % 100, now.day % 100, now.year % 100);
    st.todayDate = text;
    st.todayDayNumber = static_cast<std::uint32_t>(now.year) * 1000 + static_cast<std::uint32_t>(dayOfYear(now));
}

std::uint64_t numberOption(const Run& run, int code) {
    return std::strtoull(core::optionValue(run, code).c_str(), nullptr, 10);
}

// True when today's weekday is one of the tokens; not tested again on the day of the last
// autorun.
bool weekdayMatches(Run& run, const platform::DateTime& now, const SavedAutorun& saved) {
    auto& st = state(run);
    if (saved.dateText == st.todayDate) return false;
    st.weekday = kWeekdays[now.weekday >= 0 && now.weekday < 7 ? now.weekday : 0];
    for (const std::string& token : st.tokens)
        if (token == st.weekday) return true;
    return false;
}

bool idsChanged(Run& run, const SavedAutorun& saved) {
    if (saved.idsSaved) return true;
    return core::optionGiven(run, opt::ASK) && identity::state(run).working != state(run).idRecordAsRead;
}

bool cmosChanged(Run& run, const SavedAutorun& saved) {
    // A block that cannot be read stands as zeros, as the save would store it.
    const bool filled = status::fillCmosBlock(run);
    return (filled ? status::state(run).cmos : decltype(saved.cmos){}) != saved.cmos;
}

bool biosChanged(Run& run, const SavedAutorun& saved) {
    if (status::equipmentValues(run) == saved.equipment) return false;
    if (core::debugLetter(run, 'A')) core::traceTexts(run, {"Autorec changed: ", "biosdata"});
    return true;
}

bool directoriesChanged(Run& run, const SavedAutorun& saved) {
    return state(run).current.rootDirectories != saved.rootDirectories;
}

// A record without the block of full counts holds at most 4 GiB - 1 per drive, so the
// current counts are compared at that width then.
bool spaceChanged(Run& run, const SavedAutorun& saved) {
    const std::uint64_t threshold = core::optionGiven(run, opt::AUTOSPACE)
                                        ? numberOption(run, opt::AUTOSPACE) * kSpaceUnit
                                        : kDefaultSpaceThreshold;
    const auto& current = state(run).current.freeBytes;
    for (std::size_t p = 0; p < DrivePositions; ++p) {
        const std::uint64_t now = saved.fullFreeBytes ? current[p] : saturated32(current[p]);
        const std::uint64_t before = saved.freeBytes[p];
        if ((now > before ? now - before : before - now) > threshold) return true;
    }
    return false;
}

// Day numbers, not calendar days: the number grows by at least 635 from the last day of a
// year to 1 January.
bool periodPassed(Run& run, const SavedAutorun& saved) {
    const std::uint32_t period = core::optionGiven(run, opt::AUTODAYS)
                                     ? static_cast<std::uint32_t>(numberOption(run, opt::AUTODAYS))
                                     : kDefaultPeriod;
    return state(run).todayDayNumber >= static_cast<std::uint32_t>(saved.dayNumber + period);
}

// The tests in their fixed order, whatever the order of the letters; the first one met
// decides to run.
bool evaluate(Run& run, const SavedAutorun& saved) {
    if (core::optionGiven(run, opt::ASK) && !identity::askForIds(run)) return false;
    using Test = bool (*)(Run&, const SavedAutorun&);
    struct Step {
        Condition condition;
        Test test;
    };
    static constexpr Step kOrder[] = {
        {Condition::Ids, idsChanged},          {Condition::Cmos, cmosChanged},   {Condition::Bios, biosChanged},
        {Condition::Dirs, directoriesChanged}, {Condition::Space, spaceChanged}, {Condition::Days, periodPassed},
    };
    const std::string& letters = state(run).conditions;
    for (const Step& step : kOrder)
        if (hasCondition(letters, step.condition) && step.test(run, saved)) return true;
    return false;  // MAIN is accepted and saved, but no change of the main texts runs
}

}  // namespace

bool autorunDecision(Run& run) {
    identity::state(run).autorunDecisionStarted = true;
    auto& st = state(run);
    const platform::DateTime now = run.machine.dos().now();
    takeToday(run, now);
    st.current = measureDrives(run);
    if (!identity::readStateRecord(run)) return true;
    st.idRecordAsRead = identity::savedIdRecord(run);
    if (core::optionGiven(run, opt::FORCE)) return true;
    const SavedAutorun saved = savedAutorun(run);
    st.tokens.clear();
    st.conditions.clear();
    if (!core::optionGiven(run, opt::AUTORUN)) {
        st.conditions = allConditionLetters();
    } else if (const std::string value = core::optionValue(run, opt::AUTORUN); !value.empty()) {
        st.tokens = autorunTokens(value);
        if (st.tokens.empty()) return false;
        if (weekdayMatches(run, now, saved)) return true;
        st.conditions = selectedConditions(st.tokens);
    }
    return evaluate(run, saved);
}

}  // namespace qor::autorun

/*
 * Stamps are taken once and copied many times: the clock and identity texts go into the run's
 * output state, and each record then gets them in its leading fields. takeStamps has to run before
 * putStamps, which copies whatever the state holds. The two options decide the slots, so the count
 * and the filling test them in the same way.
 */
#include "output/stamps.h"

#include "core/option_table.h"
#include "core/run.h"
#include "identity/identity.h"
#include "output/output_state.h"
#include "output/record_buffer.h"

#include <cstdio>
#include <string>

namespace qor::output {
namespace {

constexpr const char* IdentityFields[] = {"USERNAME", "COMPID", "USERID"};
constexpr std::size_t IdentityWidth = 30;   // the stamp fields are 30 wide
constexpr std::size_t TimeStampFields = 2;  // TSDATE, TSTIME
constexpr std::size_t IdentityStampFields = 3;

bool timeStamped(const Run& run) { return core::optionGiven(run, opt::TIMESTAMP); }
bool identityStamped(const Run& run) { return core::optionGiven(run, opt::ID); }

std::string twoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n % 100);
    return text;
}

// The mark takes the field's type letter, which is how the SQLite writer knows the slot has a
// value; a slot past the record's fields is passed over.
void putStamp(RecordBuffer& record, std::size_t slot, const std::string& text) {
    if (slot >= record.fields.size()) return;
    record.texts[slot] = text;
    record.marks[slot] = record.fields[slot].type;
}

}  // namespace

void takeStamps(Run& run) {
    auto& out = state(run);
    if (out.stampsTaken || (!timeStamped(run) && !identityStamped(run))) return;
    const auto now = run.machine.dos().now();
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", now.year % 10000, now.month % 100, now.day % 100);
    out.stampDate = date;
    out.stampTime = twoDigits(now.hour) + ":" + twoDigits(now.minute) + ":" + twoDigits(now.second);
    for (std::size_t i = 0; i < IdentityStampFields; ++i)
        out.identity[i] = identity::identityStampValue(run, IdentityFields[i], IdentityWidth);
    out.stampsTaken = true;
}

std::size_t stampFieldCount(const Run& run) {
    return (timeStamped(run) ? TimeStampFields : 0) + (identityStamped(run) ? IdentityStampFields : 0);
}

void putStamps(const Run& run, RecordBuffer& record) {
    const auto& out = state(run);
    // With TIMESTAMP and ID the identity texts fill slots 2 to 4, with ID alone 0 to 2.
    std::size_t slot = 0;
    if (timeStamped(run)) {
        putStamp(record, slot++, out.stampDate);
        putStamp(record, slot++, out.stampTime);
    }
    if (identityStamped(run))
        for (const std::string& text : out.identity) putStamp(record, slot++, text);
}

}  // namespace qor::output

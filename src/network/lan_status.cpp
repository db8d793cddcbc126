/*
 * Turns the status kept from the last LAN Manager call into a message and a yes or no for the
 * caller. A caller stores the status first and then checks it, both through the run's network
 * state. Two switches there hold messages back: a one-time pass for "not started" codes and a
 * silent mode that reports nothing.
 */
#include "network/lan_status.h"

#include "core/messages.h"
#include "core/run.h"
#include "network/network_state.h"

#include <array>

namespace qor::network {

namespace {

// What each known status reports: its message and the message's argument.
struct StatusRow {
    int status;
    msg::Number message;
    const char* argument;
};

constexpr std::array<StatusRow, 6> statusTable{{
    {status::AccessDenied, msg::InsufficientPrivilege, ""},
    {status::NetworkPathNotFound, msg::NetworkPathNotFound, ""},
    {status::NetworkAccessDenied, msg::NetworkAccessDenied, ""},
    {status::MoreData, msg::BufferTooSmall, ""},
    {status::InvalidComputerName, msg::InvalidComputerName, ""},
    {status::LogFileCorrupt, msg::CorruptResource, "LANMAN Audit File"},
}};

constexpr int os2BoxFirstMajor = 10;

}  // namespace

bool isNotStarted(int code) {
    return code == status::NetworkNotStarted || code == status::WorkstationNotStarted ||
           code == status::ServiceNotStarted;
}

namespace {

void reportNotStarted(Run& run) {
    NetworkState& st = state(run);
    // The pass is used up here, so a later "not started" status is no longer hidden by it.
    if (st.quietPresence) {
        st.quietPresence = false;
        return;
    }
    if (run.commandShortName == "ST") return;
    // A DOS box of OS/2 answers with a major version of 10 or higher, which selects the OS/2
    // wording.
    const bool os2Box = run.machine.dos().dosVersion().major >= os2BoxFirstMajor;
    core::report(run, os2Box ? msg::ServicesMissingInOs2 : msg::ServiceNotLoaded);
}

}  // namespace

void setLastStatus(Run& run, int code) { state(run).lastStatus = code; }

void setQuietPresence(Run& run) { state(run).quietPresence = true; }

bool checkLastStatus(Run& run, std::string_view source, int line) {
    NetworkState& st = state(run);
    const int code = st.lastStatus;
    if (code == status::Success) return true;
    if (st.silent) {
        // Silent mode uses up the pass as well, so that it cannot swallow a later message.
        if (isNotStarted(code)) st.quietPresence = false;
        return false;
    }
    if (isNotStarted(code)) {
        reportNotStarted(run);
        return false;
    }
    for (const StatusRow& row : statusTable) {
        if (row.status == code) {
            core::report(run, row.message, row.argument);
            return false;
        }
    }
    core::reportUnexpectedReturn(run, "LM", code, source, line);
    return false;
}

}  // namespace qor::network

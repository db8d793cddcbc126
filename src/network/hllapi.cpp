/*
 * Passes function calls to the terminal emulator through one call state per run and turns nonzero
 * return codes into messages. Callers set the data and length first; the wrapper then stores the
 * function, makes the call and looks a nonzero code up in a small table. The test sequence chains
 * such calls around a file transfer.
 */
#include "network/hllapi.h"

#include "core/messages.h"
#include "core/run.h"

#include <array>
#include <optional>
#include <string>

namespace qor::network {

namespace {

enum class OutcomeKind { Error, Information };

// The return codes of a function whose meaning is known, searched in order.
struct KnownOutcome {
    int function;
    int returnCode;
    OutcomeKind kind;
    std::optional<msg::Number> message;  // none: the kind's general message
};

// The kind only picks the message: an Information code is still returned to the caller as nonzero.
constexpr std::array<KnownOutcome, 3> knownOutcomes{{
    {hllapi::ResetSystem, 1, OutcomeKind::Error, msg::HllapiMissing},
    {hllapi::SendFile, 3, OutcomeKind::Information, std::nullopt},
    {hllapi::SendFile, 4, OutcomeKind::Information, std::nullopt},
}};

constexpr const char* transferFile = "C:\\AUTOEXEC.BAT";
constexpr const char* hostFile = "CMSFILEH TEST A1 (ASCII CRLF LRECL 4096";

const KnownOutcome* findOutcome(int function, int returnCode) {
    for (const KnownOutcome& row : knownOutcomes)
        if (row.function == function && row.returnCode == returnCode) return &row;
    return nullptr;
}

void reportOutcome(Run& run, int function, int returnCode) {
    const std::string functionText = std::to_string(function), codeText = std::to_string(returnCode);
    const KnownOutcome* row = findOutcome(function, returnCode);
    // A row's own message goes before its kind, and a code without a row counts as a bad return:
    // ResetSystem with 1 reports HllapiMissing, with 2 HllapiBadReturn.
    if (row && row->message)
        core::report(run, *row->message, functionText, codeText);
    else if (row && row->kind == OutcomeKind::Information)
        core::report(run, msg::HllapiCompleted, functionText, codeText);
    else
        core::report(run, msg::HllapiBadReturn, functionText, codeText);
}

}  // namespace

HllapiState& hllapiState(Run& run) { return run.subsystem<HllapiState>(); }

int hllapiCall(Run& run, int function) {
    HllapiState& st = hllapiState(run);
    st.function = function;
    st.returnCode = run.machine.lan().hllapi(st.function, st.data, st.length);
    if (st.returnCode != 0) reportOutcome(run, st.function, st.returnCode);
    return st.returnCode;
}

int testHll(Run& run) {
    HllapiState& st = hllapiState(run);
    st.data.clear();
    st.length = 0;
    if (const int code = hllapiCall(run, hllapi::ResetSystem); code != 0) return code;
    st.data = std::string(transferFile) + " " + hostFile;
    st.length = static_cast<int>(st.data.size());
    if (const int code = hllapiCall(run, hllapi::SendFile); code != 0) return code;
    // The state outlives each call, so the file names would otherwise go along with the reset.
    st.data.clear();
    st.length = 0;
    return hllapiCall(run, hllapi::ResetSystem);
}

// The result is true whatever testHll returns, since hllapiCall has already reported a nonzero
// code.
bool testHllCommand(Run& run) {
    testHll(run);
    return true;
}

}  // namespace qor::network

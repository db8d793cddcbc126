// QORERR.LOG, written per entry under ONERROR L, and QOR.LOG, the run log that opens at its
// first entry and stays open for the run.
#include "core/run_log.h"

#include "core/date_utils.h"
#include "core/messages.h"
#include "core/run.h"
#include "platform/file.h"
#include "platform/machine.h"

#include <string>

namespace qor::core {
namespace {

constexpr const char* RunLogName = "QOR.LOG";
constexpr const char* RefusedReason = "a symbolic link or not a regular file is never written";

bool openRunLog(Run& run) {
    MessageState& state = run.messages;
    if (state.runLogState == 1) return true;
    if (state.runLogState == -1) return false;
    std::unique_ptr<platform::File> file = run.machine.files().open(RunLogName, platform::OpenMode::Append, true);
    if (!file) {
        state.runLogState = -1;  // before the report: message 46 may itself be logged
        const int error = run.machine.files().lastError();
        if (platform::isRefusedName(error)) report(run, msg::RefusedFileName, RunLogName, RefusedReason);
        report(run, msg::OpenError, std::string(RunLogName) + " - " + lastErrorText(error));
        return false;
    }
    state.runLog = std::move(file);
    state.runLogState = 1;
    state.runLog->write("\n" + std::string(78, '-') + "\n");
    return true;
}

}  // namespace

std::string errorLogPath(const Run& run) {
    std::string path = optionValue(run, "OUTDIR");
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path + "QOR" + "ERR" + ".LOG";
}

void appendErrorLog(Run& run, std::string_view line) {
    std::unique_ptr<platform::File> file =
        run.machine.files().open(errorLogPath(run), platform::OpenMode::Append, true);
    if (!file && platform::isRefusedName(run.machine.files().lastError())) {
        // Said straight to the screen: as a message it would come back here to be logged.
        run.machine.console().err("QOR: " + errorLogPath(run) + ": " + RefusedReason + "\n");
        throw RunExit{1};
    }
    if (!file) return;
    file->write(timeStamp(run) + std::string(line) + "\n");
    file->close();
}

void writeRunLogLine(Run& run, std::string_view text) {
    if (!openRunLog(run)) return;
    std::string entry = timeStamp(run) + std::string(text);
    if (entry.empty() || entry.back() != '\n') entry += '\n';
    run.messages.runLog->write(entry);
    run.messages.runLog->flush();
}

}  // namespace qor::core

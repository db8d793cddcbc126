// QORERR.LOG, written per entry under ONERROR L, and QOR.LOG, the run log that opens at its
// first entry and stays open for the run.
#include "core/run_log.h"

#include "core/date_utils.h"
#include "core/messages.h"
#include "core/run.h"

#include <string>

namespace qor::core {
namespace {

constexpr const char* RunLogName = "QOR.LOG";

bool openRunLog(Run& run) {
    MessageState& state = run.messages;
    if (state.runLogState == 1) return true;
    if (state.runLogState == -1) return false;
    std::unique_ptr<platform::File> file =
        run.machine.files().open(RunLogName, platform::OpenMode::Append, true);
    if (!file) {
        state.runLogState = -1;  // before the report: message 46 may itself be logged
        report(run, msg::OpenError, std::string(RunLogName) + " - " +
                            lastErrorText(run.machine.files().lastError()));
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

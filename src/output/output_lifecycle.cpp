// The output file's life: open through the writer, count and limit records, finish, and
// take the file back after an abnormal end.
#include "output/output_lifecycle.h"

#include "control/messages.h"
#include "control/option_table.h"
#include "control/run.h"
#include "output/dataset.h"
#include "output/post_output.h"
#include "output/record_buffer.h"
#include "output/writer.h"
#include "platform/file.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace qor::output {
namespace {

constexpr std::size_t MaxPathLength = 99;
constexpr std::size_t SavedHeaderBytes = 8;  // dBASE: version, date of last update, record count
constexpr std::int64_t SavedTailBytes = 16;  // the dBASE end mark, the worksheet's end record

std::string readAt(platform::File& file, std::int64_t offset, std::size_t count) {
    std::string bytes(count, '\0');
    const auto got = file.seek(offset) ? file.read(bytes.data(), bytes.size()) : -1;
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

bool fileMessagesShown(const Run& run) {
    return control::optionValue(run, "NOMSG").find('F') == std::string::npos;
}

std::string upperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Notes what the file holds before this run writes to it.
void rememberBefore(Run& run, const std::string& path, bool append) {
    auto& out = run.output;
    out.createdThisRun = !append;
    out.appendedThisRun = append;
    out.lengthBefore = 0;
    out.headerBefore.clear();
    out.tailBefore.clear();
    if (!append) return;
    auto file = run.machine.files().open(path, platform::OpenMode::Read);
    if (!file) return;
    out.lengthBefore = std::max<std::int64_t>(file->size(), 0);
    out.headerBefore = readAt(*file, 0, SavedHeaderBytes);
    const std::int64_t tailStart = std::max<std::int64_t>(out.lengthBefore - SavedTailBytes, 0);
    out.tailBefore = readAt(*file, tailStart, static_cast<std::size_t>(out.lengthBefore - tailStart));
}

std::uint32_t numberOption(const Run& run, std::string_view name) {
    const long long value = std::strtoll(control::optionValue(run, name).c_str(), nullptr, 10);
    return value > 0 ? static_cast<std::uint32_t>(value) : 0;
}

void readLimits(Run& run) {
    auto& out = run.output;
    if (out.limitsRead) return;
    out.limitsRead = true;
    if (control::optionGiven(run, opt::RECSNOTIFY)) out.notifyInterval = numberOption(run, "RECSNOTIFY");
    if (control::optionGiven(run, opt::RECSLIMIT)) out.recordLimit = numberOption(run, "RECSLIMIT");
}

bool restoreAppended(Run& run) {
    const auto& out = run.output;
    auto file = run.machine.files().open(out.path, platform::OpenMode::ReadWrite);
    if (!file) return false;
    file->lock(true);
    const auto tailStart = out.lengthBefore - static_cast<std::int64_t>(out.tailBefore.size());
    bool ok = file->truncate(out.lengthBefore);
    ok = ok && file->seek(tailStart) && file->write(out.tailBefore);
    ok = ok && file->seek(0) && file->write(out.headerBefore);
    file->unlock();
    return file->close() && ok;
}

// Finishes the file that is still open before another one is opened; the field list of
// the new dataset stays.
void finishOpenFile(Run& run) {
    auto& out = run.output;
    if (!out.writer) return;
    out.writer->close(run);
    out.writer.reset();
    out.open = false;
    if (!run.abort && out.recordNumber != 0 && fileMessagesShown(run))
        control::showLine(run, "Number of records added to datafile - ", std::to_string(out.recordNumber));
    out.createdThisRun = out.appendedThisRun = false;
    runPostOutputCommands(run);
}

}  // namespace

bool openOutputFile(Run& run) {
    auto& out = run.output;
    finishOpenFile(run);
    if ((!out.buffer || out.buffer->fields.empty()) && out.type != TypeBatch) {
        control::report(run, 25, "no data fields defined");
        return false;
    }
    auto writer = makeWriter(out.type);
    if (!writer) {
        control::report(run, 25, "no writer for output type " + std::to_string(out.type));
        return false;
    }
    const auto built = buildOutputPath(run);
    if (!built) return false;
    const std::string path = upperCase(run.machine.files().fullPath(*built));
    if (path.size() > MaxPathLength) {
        control::report(run, 25, "output path too long: " + path);
        return false;
    }
    const bool exists = run.machine.files().attributes(path).has_value();
    if (control::optionGiven(run, opt::APPEND) && !exists) control::setOption(run, "APPEND", true, "");
    const bool append = control::optionGiven(run, opt::APPEND) && out.type != TypeBatch;

    rememberBefore(run, path, append);
    if (!out.buffer) out.buffer = std::make_shared<RecordBuffer>();
    if (!writer->open(run, WriterOpen{path, append}, *out.buffer)) {
        out.createdThisRun = out.appendedThisRun = false;
        return false;
    }
    if (fileMessagesShown(run))
        control::showLine(run, append ? "Appending Datafile - " : "Created Datafile - ", path);
    out.path = path;
    out.open = true;
    out.state = 1;
    out.activeWriter = out.type;
    out.writer = std::move(writer);
    out.recordNumber = 0;
    return true;
}

bool writebaserec(Run& run) {
    auto& out = run.output;
    readLimits(run);
    if (!out.buffer) {
        control::reportInternalError(run, "dbase", __LINE__);
        return false;
    }
    if (!out.writer) {
        out.buffer->clearValues();
        return false;
    }
    ++out.recordNumber;
    if (out.notifyInterval != 0 && out.recordNumber % out.notifyInterval == 0)
        control::showLine(run, "Number of records processed: " + std::to_string(out.recordNumber));
    if (out.recordLimit != 0 && out.recordNumber > out.recordLimit) {
        control::report(run, 55);
        --out.recordNumber;
        closebasedata(run);
        throw RunExit{1};
    }
    const bool written = out.writer->write(run, *out.buffer, out.recordNumber);
    if (!written) --out.recordNumber;
    out.buffer->clearValues();
    return written;
}

bool closebasedata(Run& run) {
    auto& out = run.output;
    const bool hadFile = out.writer != nullptr;
    bool ok = true;
    if (hadFile) ok = out.writer->close(run);
    out.writer.reset();
    out.open = false;
    if (hadFile && !run.abort && out.recordNumber != 0 && fileMessagesShown(run))
        control::showLine(run, "Number of records added to datafile - ", std::to_string(out.recordNumber));
    out.buffer.reset();
    out.state = 2;
    if (hadFile) runPostOutputCommands(run);
    return ok;
}

bool discardOutput(Run& run) {
    auto& out = run.output;
    if (control::optionGiven(run, opt::SAVEFILE) || out.path.empty()) return false;
    const bool created = out.createdThisRun;
    const bool appended = out.appendedThisRun;
    out.createdThisRun = out.appendedThisRun = false;
    if (created) return run.machine.files().remove(out.path);
    if (appended && restoreAppended(run) && fileMessagesShown(run))
        control::showLine(run, "File has been restored: ", out.path);
    return false;
}

}  // namespace qor::output

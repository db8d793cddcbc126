// The output file's life: open through the writer, count and limit records, finish, and
// take the file back after an abnormal end.
#include "output/output_lifecycle.h"

#include "output/output_state.h"
#include "core/file_utils.h"
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "dbase/table.h"
#include "output/dataset.h"
#include "output/post_output.h"
#include "output/record_buffer.h"
#include "output/stamps.h"
#include "output/writer.h"
#include "platform/file.h"
#include "platform/machine.h"
#include "platform/staging_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <string>

namespace qor::output {
namespace {

namespace at {
// The positions this file's messages and traces name: numbers fixed once, so that a
// message stays the same when the code around it moves.
enum Position : int {
    NoRecordBuffer = 258,
};
}  // namespace at

constexpr std::size_t MaxPathLength = 99;
constexpr std::size_t SavedHeaderBytes = 8;  // dBASE: version, date of last update, record count

std::string readAt(platform::File& file, std::int64_t offset, std::size_t count) {
    std::string bytes(count, '\0');
    const auto got = file.seek(offset) ? file.read(bytes.data(), bytes.size()) : -1;
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

bool fileMessagesShown(const Run& run) { return core::optionValue(run, "NOMSG").find('F') == std::string::npos; }

// Notes what the file holds before this run writes to it. A file to replace becomes this
// run's once the writer has made it (noteMade), or once the open has succeeded.
void rememberBefore(Run& run, const std::string& path, bool append) {
    auto& out = state(run);
    out.createdThisRun = false;
    out.appendedThisRun = append;
    out.headerBefore.clear();
    out.appendedSpans.clear();
    if (!append) return;
    auto file = run.machine.files().open(path, platform::OpenMode::Read);
    if (file) out.headerBefore = readAt(*file, 0, SavedHeaderBytes);
}

std::uint32_t numberOption(const Run& run, std::string_view name) {
    const long long value = std::strtoll(core::optionValue(run, name).c_str(), nullptr, 10);
    return value > 0 ? static_cast<std::uint32_t>(value) : 0;
}

void readLimits(Run& run) {
    auto& out = state(run);
    if (out.limitsRead) return;
    out.limitsRead = true;
    if (core::optionGiven(run, opt::RECSNOTIFY)) out.notifyInterval = numberOption(run, "RECSNOTIFY");
    if (core::optionGiven(run, opt::RECSLIMIT)) out.recordLimit = numberOption(run, "RECSLIMIT");
}

// Text lines or worksheet cells: when this run's bytes end the file, it is cut where they
// began; otherwise the file is rewritten without them, keeping everything other workstations
// added. (A worksheet always takes the second way: its end-of-file record follows this run's
// cells, and stays.)
bool removeSpans(Run& run, platform::File& file) {
    const auto& spans = state(run).appendedSpans;
    if (spans.empty()) return true;
    const std::int64_t size = file.size();
    if (spans.size() == 1 && spans.front().end == size) return file.truncate(spans.front().first);
    const std::string whole = readAt(file, 0, static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
    if (static_cast<std::int64_t>(whole.size()) != size) return false;
    std::string kept;
    std::int64_t from = 0;
    for (const AppendedSpan& span : spans) {
        if (span.first < from || span.end > size) return false;
        kept.append(whole, static_cast<std::size_t>(from), static_cast<std::size_t>(span.first - from));
        from = span.end;
    }
    kept.append(whole, static_cast<std::size_t>(from), std::string::npos);
    return file.seek(0) && file.write(kept) && file.truncate(static_cast<std::int64_t>(kept.size()));
}

bool restoreTextOrWorksheet(Run& run) {
    if (state(run).appendedSpans.empty()) return true;  // nothing of this run reached the file
    auto file = run.machine.files().open(run.output.path, platform::OpenMode::ReadWrite);
    if (!file || (!file->lockWithin(true, lockWait(run)) && errno == EAGAIN)) return false;
    const bool ok = removeSpans(run, *file);
    file->unlock();
    return file->close() && ok;
}

// dBASE records: the library cuts them off when they end the file, else flags them deleted.
// Cut back to what the file held before, it gets its old date of last update again.
bool restoreDbase(Run& run) {
    const auto& out = state(run);
    const auto host = run.machine.files().hostPath(run.output.path);
    if (!host) return false;
    std::vector<dbase::RecordSpan> spans;
    for (const AppendedSpan& span : out.appendedSpans)
        spans.push_back({static_cast<std::int32_t>(span.first), static_cast<std::int32_t>(span.end)});
    if (spans.empty()) return true;  // nothing of this run reached the file
    dbase::Table table;
    const platform::DateTime now = run.machine.dos().now();
    table.setUpdateDate({now.year, now.month, now.day});
    table.setLockWait(lockWait(run));
    if (!table.open(*host, dbase::OpenMode::Update)) return false;
    const auto* header = reinterpret_cast<const unsigned char*>(out.headerBefore.data());
    if (out.headerBefore.size() == SavedHeaderBytes) {
        const std::uint32_t countBefore = std::uint32_t{header[4]} | std::uint32_t{header[5]} << 8 |
                                          std::uint32_t{header[6]} << 16 | std::uint32_t{header[7]} << 24;
        if (static_cast<std::uint32_t>(spans.front().first) == countBefore + 1)
            table.setUpdateDate({1900 + header[1], header[2], header[3]});
    }
    const bool withdrawn = table.withdrawRecords(spans).ok();
    return table.close().ok() && withdrawn;
}

bool restoreAppended(Run& run) {
    return state(run).activeWriter == OutputType::Dbase ? restoreDbase(run) : restoreTextOrWorksheet(run);
}

// Finishes the file that is still open before another one is opened; the field list of
// the new dataset stays.
void finishOpenFile(Run& run) {
    auto& out = state(run);
    if (!out.writer) return;
    const bool closed = out.writer->close(run);
    out.writer.reset();
    if (!closed) throw RunExit{1};  // as closebasedata: the exit handler takes the file back
    run.output.state = OutputState::Finished;
    if (!run.abort && out.recordNumber != 0 && fileMessagesShown(run))
        core::showLine(run, "Number of records added to datafile - ", std::to_string(out.recordNumber));
    out.createdThisRun = out.appendedThisRun = false;
    runPostOutputCommands(run);
}

}  // namespace

void noteMade(Run& run) { state(run).createdThisRun = true; }

void noteAppended(Run& run, std::int64_t first, std::int64_t end) {
    auto& spans = state(run).appendedSpans;
    if (!spans.empty() && spans.back().end == first)
        spans.back().end = end;
    else
        spans.push_back({first, end});
}

bool writeFailed(const Run& run) { return state(run).failed; }

void endOnRefusedName(Run& run, const std::string& path) {
    state(run).failed = true;
    core::report(run, msg::RefusedFileName, path, "a symbolic link or not a regular file is never written");
    throw RunExit{1};
}

std::chrono::milliseconds lockWait(const Run& run) {
    constexpr long long DefaultSeconds = 300;
    const long long given = core::optionGiven(run, opt::LOCKWAIT)
                                ? std::strtoll(core::optionValue(run, opt::LOCKWAIT).c_str(), nullptr, 10)
                                : DefaultSeconds;
    return std::chrono::seconds(given > 0 ? given : DefaultSeconds);
}

void endOnLockWait(Run& run, const std::string& path) {
    auto& out = state(run);
    out.failed = true;
    if (out.writer) out.writer->discardPending(run);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(lockWait(run)).count();
    core::report(run, msg::LockWaitExpired, path, std::to_string(seconds));
    throw RunExit{1};
}

// A file system without locks (ENOLCK, EINVAL) is written as it stands, as before.
void lockSharedFile(Run& run, platform::File& file, const std::string& path, bool exclusive) {
    if (!file.lockWithin(exclusive, lockWait(run)) && errno == EAGAIN) endOnLockWait(run, path);
}

namespace {

// Before the first append to a shared file, the file is made if it is missing (see
// publishSharedFile). True when this run made it.
bool startSharedFile(Run& run, Writer& writer, const std::string& path, const RecordBuffer& record) {
    const auto form = writer.emptyForm(run, path, record);
    const auto host = run.machine.files().hostPath(path);
    if (!form || !host) return false;
    const auto leftover = [&](const std::string& existing) { return writer.isLeftover(existing, *form); };
    const platform::SharedStart start = platform::publishSharedFile(*host, *form, leftover, lockWait(run));
    if (start != platform::SharedStart::Failed) return start == platform::SharedStart::Created;
    const int error = errno;
    if (platform::isRefusedName(error)) endOnRefusedName(run, path);
    if (error == EAGAIN) endOnLockWait(run, path);
    endOnWriteFailure(run, path + ": cannot create (" + std::strerror(error) + ")", error);
}

void markOpen(Run& run, std::unique_ptr<Writer> writer, const std::string& path) {
    auto& out = state(run);
    run.output.path = path;
    run.output.state = OutputState::Open;
    out.activeWriter = run.output.type;
    out.writer = std::move(writer);
    out.recordNumber = 0;
    out.failed = false;
    takeStamps(run);
}

// Records that go to no file (a database table) are always added to what is there; nothing
// of a file's life applies to them.
bool openTarget(Run& run, std::unique_ptr<Writer> writer, const std::string& target) {
    auto& out = state(run);
    if (!out.buffer) out.buffer = std::make_shared<RecordBuffer>();
    out.createdThisRun = out.appendedThisRun = false;
    out.headerBefore.clear();
    out.appendedSpans.clear();
    if (!writer->open(run, WriterOpen{target, true, run.machine.files().longNames()}, *out.buffer)) return false;
    if (fileMessagesShown(run)) core::showLine(run, "Appending Datafile - ", target);
    markOpen(run, std::move(writer), target);
    return true;
}

}  // namespace

bool openOutputFile(Run& run) {
    auto& out = state(run);
    finishOpenFile(run);
    if ((!out.buffer || out.buffer->fields.empty()) && takesFields(run)) {
        core::report(run, msg::InternalError, "no data fields defined");
        return false;
    }
    auto writer = makeWriter(run.output.type);
    if (!writer) {
        core::report(run, msg::InternalError,
                     "no writer for output type " + std::to_string(static_cast<int>(run.output.type)));
        return false;
    }
    if (const auto target = writer->target(run)) return openTarget(run, std::move(writer), *target);
    const auto built = buildOutputPath(run);
    if (!built) return false;
    const std::string path = core::upperCase(run.machine.files().fullPath(*built));
    if (path.size() > MaxPathLength) {
        core::report(run, msg::InternalError, "output path too long: " + path);
        return false;
    }
    if (!writer->canWrite(run, path)) return false;
    const bool exists = run.machine.files().attributes(path).has_value();
    if (!out.buffer) out.buffer = std::make_shared<RecordBuffer>();
    const bool append = core::optionGiven(run, opt::APPEND) && outputTypeRow(run.output.type)->appends;
    // Many workstations may append to one file that is not there yet (a new site's first
    // night): it is made whole before anyone appends, and every run then appends alike.
    bool madeShared = false;
    if (append)
        madeShared = startSharedFile(run, *writer, path, *out.buffer);
    else if (core::optionGiven(run, opt::APPEND) && !exists)
        core::unsetOption(run, opt::APPEND);

    rememberBefore(run, path, append);
    bool opened = false;
    try {
        opened = writer->open(run, WriterOpen{path, append, run.machine.files().longNames()}, *out.buffer);
    } catch (const RunExit&) {
        // The run ended while the file was being set up: a file the writer made or emptied
        // goes again; one it had not touched yet stays as it was.
        const bool made = out.createdThisRun || (!append && !exists);
        if (made && run.machine.files().attributes(path)) core::deleteFile(run, path);
        out.createdThisRun = out.appendedThisRun = false;
        throw;
    }
    if (!opened) {
        out.createdThisRun = out.appendedThisRun = false;
        return false;
    }
    out.createdThisRun = !append;
    if (fileMessagesShown(run))
        core::showLine(run, append && !madeShared ? "Appending Datafile - " : "Created Datafile - ", path);
    markOpen(run, std::move(writer), path);
    return true;
}

bool writebaserec(Run& run) {
    auto& out = state(run);
    readLimits(run);
    if (!out.buffer) {
        core::reportInternalError(run, "dbase", at::NoRecordBuffer);
        return false;
    }
    if (!out.writer) {
        out.buffer->clearValues();
        return false;
    }
    ++out.recordNumber;
    if (out.notifyInterval != 0 && out.recordNumber % out.notifyInterval == 0)
        core::showLine(run, "Number of records processed: " + std::to_string(out.recordNumber));
    if (out.recordLimit != 0 && out.recordNumber > out.recordLimit) {
        core::report(run, msg::RecordLimitReached);
        --out.recordNumber;
        closebasedata(run);
        throw RunExit{1};
    }
    const bool written = out.writer->write(run, *out.buffer, out.recordNumber);
    if (!written) --out.recordNumber;
    out.buffer->clearValues();
    return written;
}

bool closebasedata(Run& run, Finish how) {
    auto& out = state(run);
    const bool hadFile = out.writer != nullptr;
    bool ok = true;
    if (hadFile) ok = out.writer->close(run);
    out.writer.reset();
    out.buffer.reset();
    // A file that could not be written completely ends the run abnormally: the writer has
    // taken its records back, and the exit handler finishes the rest.
    if (!ok) {
        out.failed = true;
        throw RunExit{1};
    }
    if (hadFile && !run.abort && !out.failed && out.recordNumber != 0 && fileMessagesShown(run))
        core::showLine(run, "Number of records added to datafile - ", std::to_string(out.recordNumber));
    run.output.state = OutputState::Finished;
    if (hadFile && how == Finish::Normal) runPostOutputCommands(run);
    return ok;
}

void withdrawPending(Run& run) {
    auto& out = state(run);
    if (out.writer) out.writer->discardPending(run);
}

void endOnWriteFailure(Run& run, const std::string& what, int error) {
    auto& out = state(run);
    out.failed = true;
    if (out.writer) out.writer->discardPending(run);
    if (platform::isRefusedName(error)) endOnRefusedName(run, run.output.isOpen() ? run.output.path : what);
    core::report(run, msg::OpenOrReadError, what, std::to_string(error));
    throw RunExit{1};
}

bool discardOutput(Run& run) {
    auto& out = state(run);
    if ((core::optionGiven(run, opt::SAVEFILE) && !out.failed) || run.output.path.empty()) return false;
    const bool created = out.createdThisRun;
    const bool appended = out.appendedThisRun;
    out.createdThisRun = out.appendedThisRun = false;
    if (created) return core::deleteFile(run, run.output.path);
    if (appended && restoreAppended(run) && fileMessagesShown(run))
        core::showLine(run, "File has been restored: ", run.output.path);
    return false;
}

}  // namespace qor::output

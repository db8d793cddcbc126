#include "identity/state_record.h"

#include "platform/host_defaults.h"

#include "identity/identity_state.h"
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "platform/file.h"
#include "platform/machine.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace qor::identity {

namespace {

namespace at {
// The positions this file's messages and traces name: numbers fixed once, so that a
// message stays the same when the code around it moves.
enum Position : int {
    HideStateFile = 183,
};
}  // namespace at

constexpr std::uint16_t kRecordSize = 1332;
constexpr std::uint8_t kNormalAttributes = 0x00;
constexpr std::uint8_t kHiddenAttributes = 0x07;  // read-only, hidden, system
// A damaged file is never read further than a few records' worth.
constexpr std::size_t kReadLimit = 4 * StateRecordSize;
constexpr std::size_t kExtensionLimit = StateRecordSize;

std::vector<std::uint8_t> fromTextMode(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == 0x0D && i + 1 < raw.size() && raw[i + 1] == 0x0A) continue;
        out.push_back(raw[i]);
    }
    return out;
}

void appendTextMode(std::vector<std::uint8_t>& out, const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (bytes[i] == 0x0A) out.push_back(0x0D);
        out.push_back(bytes[i]);
    }
}

void printAutoflError(Run& run, const char* what) {
    run.machine.console().out("\n" + std::string(what) + " on autofl\n\n");
}

// The file's bytes; the error number of a read that failed, 0 when all went well.
struct RawRead {
    std::vector<std::uint8_t> bytes;
    int error = 0;
};

RawRead readAll(platform::File& file) {
    RawRead raw;
    std::uint8_t buffer[4096];
    while (raw.bytes.size() < kReadLimit) {
        std::int64_t got = file.read(buffer, sizeof buffer);
        if (got < 0) raw.error = errno ? errno : EIO;
        if (got <= 0) break;
        raw.bytes.insert(raw.bytes.end(), buffer, buffer + got);
    }
    return raw;
}

// Step one of opening the file in either mode: a name, and an existing file's attributes
// set to normal. False when either fails.
bool prepareStateFile(Run& run, const std::string& name) {
    if (name.empty()) return false;
    auto& files = run.machine.files();
    return !files.attributes(name) || files.setAttributes(name, kNormalAttributes);
}

// A state file that exists but cannot be opened or prepared ends the run with its system
// error, as message 19 and the error number as exit code (a planted link is one of these).
[[noreturn]] void endOnStateFileError(Run& run, const char* what, int error) {
    if (error == 0) error = EIO;
    const std::string reason = platform::isRefusedName(error) ? "a symbolic link or not a regular file, refused"
                                                              : std::string(std::strerror(error));
    core::report(run, msg::ReadError, std::string(what) + " autofl, " + reason);
    throw RunExit{platform::isRefusedName(error) ? 1 : error};
}

// The temporary file beside the state file: the same name with the extension $$$.
std::string temporaryName(const std::string& path) {
    std::size_t slash = path.find_last_of("\\:");
    std::size_t dot = path.find('.', slash == std::string::npos ? 0 : slash + 1);
    return (dot == std::string::npos ? path : path.substr(0, dot)) + ".$$$";
}

std::vector<std::uint8_t> fileBytes(const IdentityState& st) {
    std::vector<std::uint8_t> out;
    out.reserve(2 * (st.stateRecord.size() + st.stateExtension.size()));
    appendTextMode(out, st.stateRecord.data(), st.stateRecord.size());
    appendTextMode(out, st.stateExtension.data(), st.stateExtension.size());
    return out;
}

// Writes the bytes to the temporary file and puts it in the old file's place; on any failure
// the temporary file goes and the old file stays as it was.
StateSave replaceStateFile(Run& run, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    auto& files = run.machine.files();
    const std::string temporary = temporaryName(files.fullPath(name));
    // The temporary name is this program's own: whatever stands there (a killed run's file,
    // a planted link) goes, and the file is made anew, never opened through a link.
    if (const auto host = files.hostPath(temporary)) platform::removeHostFile(*host);
    auto file = files.open(temporary, platform::OpenMode::CreateNew);
    if (!file) {
        if (platform::isRefusedName(files.lastError())) endOnStateFileError(run, "fopen", files.lastError());
        return StateSave::NotOpened;
    }
    if (!file->write(bytes.data(), bytes.size()) || !file->flush()) {
        file->close();
        files.remove(temporary);
        printAutoflError(run, "Fwrite error");
        return StateSave::NotWritten;
    }
    if (!file->close() || !files.rename(temporary, name)) {
        files.remove(temporary);
        printAutoflError(run, "Fileclose error");
        return StateSave::NotWritten;
    }
    return StateSave::Saved;
}

}  // namespace

std::string stateFileName(Run& run) {
    if (core::optionGiven(run, opt::AUTORUNFILE)) return core::optionValue(run, opt::AUTORUNFILE);
    if (const std::optional<std::string> host = run.machine.hostDefaults().stateFile())
        if (const std::optional<std::string> dos = run.machine.files().dosPathOf(*host)) return *dos;
    return "C:\\QORAUTO.DAT";
}

bool readStateRecord(Run& run) {
    auto& st = state(run);
    if (st.stateRecordRead) return true;
    const std::string name = stateFileName(run);
    auto& files = run.machine.files();
    if (name.empty() || !files.attributes(name)) return false;
    if (!prepareStateFile(run, name)) endOnStateFileError(run, "fopen", files.lastError());
    auto file = files.open(name, platform::OpenMode::ReadOwn);
    if (!file) endOnStateFileError(run, "fopen", files.lastError());
    RawRead raw = readAll(*file);
    file->close();
    std::vector<std::uint8_t> bytes = fromTextMode(raw.bytes);
    if (bytes.size() < 2) {
        printAutoflError(run, "Fread error");
        return false;
    }
    if (raw.error != 0) {
        core::report(run, msg::ReadError, "fread autofl, " + core::lastErrorText(raw.error));
        throw RunExit{raw.error};
    }
    if ((bytes[0] | bytes[1] << 8) != kRecordSize) return false;
    if (bytes.size() < StateRecordSize) {  // a truncated record is no record
        printAutoflError(run, "Fread error");
        return false;
    }
    std::copy_n(bytes.begin(), StateRecordSize, st.stateRecord.begin());
    const std::size_t extra = std::min(bytes.size() - StateRecordSize, kExtensionLimit);
    const auto extension = bytes.begin() + static_cast<std::ptrdiff_t>(StateRecordSize);
    st.stateExtension.assign(extension, extension + static_cast<std::ptrdiff_t>(extra));
    st.stateRecordRead = true;
    return true;
}

StateSave saveStateRecord(Run& run) {
    auto& st = state(run);
    if (!core::optionGiven(run, opt::AUTORUNFILE) && !run.machine.hostDefaults().makeStateFolder())
        return StateSave::NotOpened;
    const std::string name = stateFileName(run);
    if (name.empty()) return StateSave::NotOpened;
    if (!prepareStateFile(run, name)) {
        const int error = run.machine.files().lastError();
        if (platform::isRefusedName(error)) endOnStateFileError(run, "fopen", error);
        return StateSave::NotOpened;
    }
    st.stateRecord[0] = kRecordSize & 0xFF;
    st.stateRecord[1] = kRecordSize >> 8;
    const StateSave saved = replaceStateFile(run, name, fileBytes(st));
    if (saved != StateSave::Saved) return saved;
    if (core::optionGiven(run, opt::HIDE) && !run.machine.files().setAttributes(name, kHiddenAttributes))
        core::reportInternalError(run, "auto", at::HideStateFile);
    st.stateRecordRead = true;
    return StateSave::Saved;
}

IdRecord savedIdRecord(const Run& run) {
    IdRecord record{};
    std::copy_n(state(run).stateRecord.begin() + staterec::IdRecord, record.size(), record.begin());
    return record;
}

void setSavedIdRecord(Run& run, const IdRecord& record) {
    std::copy(record.begin(), record.end(), state(run).stateRecord.begin() + staterec::IdRecord);
}

}  // namespace qor::identity

#include "identity/state_record.h"

#include "identity/identity_state.h"
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qor::identity {

namespace {

constexpr std::uint16_t kRecordSize = 1332;

// The file's bytes with every 0Dh 0Ah pair read as 0Ah.
std::vector<std::uint8_t> fromTextMode(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == 0x0D && i + 1 < raw.size() && raw[i + 1] == 0x0A) continue;
        out.push_back(raw[i]);
    }
    return out;
}

std::vector<std::uint8_t> toTextMode(const std::array<std::uint8_t, StateRecordSize>& record) {
    std::vector<std::uint8_t> out;
    out.reserve(record.size() + 64);
    for (std::uint8_t b : record) {
        if (b == 0x0A) out.push_back(0x0D);
        out.push_back(b);
    }
    return out;
}

void printAutoflError(Run& run, const char* what) { run.machine.console().out("\n" + std::string(what) + " on autofl\n\n"); }

std::vector<std::uint8_t> readAll(platform::File& file) {
    std::vector<std::uint8_t> raw;
    std::uint8_t buffer[4096];
    // The record is small: never read more than a few records' worth of a damaged file.
    while (raw.size() < 4 * StateRecordSize) {
        std::int64_t got = file.read(buffer, sizeof buffer);
        if (got <= 0) break;
        raw.insert(raw.end(), buffer, buffer + got);
    }
    return raw;
}

// The temporary file beside the state file: the same name with the extension $$$.
std::string temporaryName(const std::string& path) {
    std::size_t slash = path.find_last_of("\\:");
    std::size_t dot = path.find('.', slash == std::string::npos ? 0 : slash + 1);
    return (dot == std::string::npos ? path : path.substr(0, dot)) + ".$$$";
}

}  // namespace

std::string stateFileName(Run& run) {
    if (core::optionGiven(run, opt::AUTORUNFILE)) return core::optionValue(run, opt::AUTORUNFILE);
    return "C:\\QORAUTO.DAT";
}

bool readStateRecord(Run& run) {
    auto& st = state(run);
    if (st.stateRecordRead) return true;
    std::string name = stateFileName(run);
    if (name.empty()) return false;
    auto& files = run.machine.files();
    if (!files.attributes(name)) return false;
    if (!files.setAttributes(name, 0)) return false;
    auto file = files.open(name, platform::OpenMode::Read);
    if (!file) return false;
    std::vector<std::uint8_t> record = fromTextMode(readAll(*file));
    file->close();
    if (record.size() < 2) {
        printAutoflError(run, "Fread error");
        return false;
    }
    if ((record[0] | record[1] << 8) != kRecordSize) return false;
    if (record.size() < StateRecordSize) {  // a truncated record is no record
        printAutoflError(run, "Fread error");
        return false;
    }
    std::copy_n(record.begin(), StateRecordSize, st.stateRecord.begin());
    st.stateRecordRead = true;
    return true;
}

bool writeStateRecord(Run& run) {
    auto& st = state(run);
    std::string name = stateFileName(run);
    if (name.empty()) return false;
    auto& files = run.machine.files();
    if (files.attributes(name) && !files.setAttributes(name, 0)) return false;
    st.stateRecord[0] = kRecordSize & 0xFF;
    st.stateRecord[1] = kRecordSize >> 8;
    std::string temporary = temporaryName(files.fullPath(name));
    auto file = files.open(temporary, platform::OpenMode::Create);
    if (!file) return false;
    std::vector<std::uint8_t> bytes = toTextMode(st.stateRecord);
    if (!file->write(bytes.data(), bytes.size()) || !file->flush()) {
        file->close();
        files.remove(temporary);
        printAutoflError(run, "Fwrite error");
        return false;
    }
    if (!file->close()) {
        files.remove(temporary);
        printAutoflError(run, "Fileclose error");
        return false;
    }
    if (!files.rename(temporary, name)) {
        // Renaming over an existing file is refused where the file system follows DOS.
        if (!files.remove(name) || !files.rename(temporary, name)) {
            files.remove(temporary);
            printAutoflError(run, "Fileclose error");
            return false;
        }
    }
    if (core::optionGiven(run, opt::HIDE) && !files.setAttributes(name, 0x07))
        core::reportInternalError(run, "auto", __LINE__);
    st.stateRecordRead = true;
    return true;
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

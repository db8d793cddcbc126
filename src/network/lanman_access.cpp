#include "network/lanman_access.h"

#include "core/messages.h"
#include "core/option_codes.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "core/trace.h"
#include "network/buffer_policy.h"
#include "network/lan_status.h"
#include "network/network_state.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace qor::network {

namespace {

namespace at {
// The positions this file's messages and traces name: numbers fixed once, so that a
// message stays the same when the code around it moves.
enum Position : int {
    NoLargerBuffer = 34,
    WorkstationInfo = 100,
    ServerNameTooLong = 109,
    ServerDiskEnum = 127,
};
}  // namespace at

constexpr const char* sourceName = "lanman";
constexpr std::size_t firstSize = 4000;  // grown before every attempt, so the first call gets 8000
constexpr std::size_t growthStep = 4000;
constexpr std::size_t growthLimit = 64000;
constexpr std::size_t diskEntrySize = 3;    // drive letter, ":" and a zero byte
constexpr std::size_t driveListLimit = 26;  // a server drive list holds at most A to Z

bool needsLargerBuffer(int code) { return code == status::BufferTooSmall || code == status::MoreData; }

// The receive buffer for a call that said it needs `needed` bytes; none (and the status
// reported) when the last status asks for no larger buffer.
std::optional<std::uint32_t> allocationFor(Run& run, std::uint32_t needed, const char* call) {
    if (!needsLargerBuffer(state(run).lastStatus)) {
        checkLastStatus(run, sourceName, at::NoLargerBuffer);
        return std::nullopt;
    }
    const std::uint64_t size = std::min<std::uint64_t>(bufferSize(bufferPolicy(run), needed), 0xFFFFFFFFu);
    if (core::debugLetter(run, '2'))
        core::traceFormatted(run, "Allocated %u byte buffer for %s call", static_cast<unsigned>(size), call);
    return static_cast<std::uint32_t>(size);
}

void showAllocation(Run& run, std::size_t size) {
    if (!core::optionGiven(run, opt::SHOWLMBUF)) return;
    char line[64];
    std::snprintf(line, sizeof line, "Allocating %d bytes to pbBuffer\n", static_cast<int>(size));
    run.machine.console().out(line);
}

bool nameTooLong(const std::string& unc) { return unc.size() > 2 + ComputerNameLimit; }

// The drive letters of the entries the buffer really holds: a server that claims more
// entries than its answer carries is read only as far as its answer goes.
std::string driveLetters(const Enumeration& e, bool skipFloppies) {
    const std::size_t held = std::min<std::size_t>(e.entriesRead, e.buffer.size() / diskEntrySize);
    std::string letters;
    for (std::size_t i = 0; i < held && letters.size() < driveListLimit; ++i) {
        const char letter = core::upperLetter(static_cast<char>(e.buffer[i * diskEntrySize]));
        if (letter < 'A' || letter > 'Z') continue;
        if (skipFloppies && (letter == 'A' || letter == 'B')) continue;
        letters += letter;
    }
    return letters;
}

bool letterIn(const std::string& value, char letter) {
    return std::any_of(value.begin(), value.end(), [&](char c) { return core::upperLetter(c) == letter; });
}

std::string filteredByDriveOptions(Run& run, std::string letters) {
    if (core::optionGiven(run, opt::DRIVES)) {
        const std::string keep = core::optionValue(run, opt::DRIVES);
        for (char& c : letters)
            if (!letterIn(keep, c)) c = ' ';
    }
    if (core::optionGiven(run, opt::SKIPDRIVES)) {
        const std::string skip = core::optionValue(run, opt::SKIPDRIVES);
        for (char& c : letters)
            if (letterIn(skip, c)) c = ' ';
    }
    letters.erase(std::remove(letters.begin(), letters.end(), ' '), letters.end());
    return letters;
}

}  // namespace

std::string uncServerName(const std::string& server) { return server.rfind("\\\\", 0) == 0 ? server : "\\\\" + server; }

std::optional<platform::LanmanWorkstation> workstationInfo(Run& run) {
    platform::LanServices& lan = run.machine.lan();
    const platform::LanmanWorkstation asked = lan.netWkstaGetInfo(0);
    setLastStatus(run, asked.status);
    const auto size = allocationFor(run, asked.totalAvailable, "NetWkstaGetInfo");
    if (!size) return std::nullopt;
    platform::LanmanWorkstation info = lan.netWkstaGetInfo(*size);
    setLastStatus(run, info.status);
    if (!checkLastStatus(run, sourceName, at::WorkstationInfo)) return std::nullopt;
    return info;
}

std::optional<Enumeration> enumerateWithGrowingBuffer(Run& run, const std::string& server,
                                                      const EnumerationCall& call) {
    const std::string unc = uncServerName(server);
    if (nameTooLong(unc)) {
        setLastStatus(run, status::InvalidComputerName);
        checkLastStatus(run, sourceName, at::ServerNameTooLong);
        return std::nullopt;
    }
    Enumeration e;
    std::size_t size = firstSize;
    for (;;) {
        size += growthStep;
        if (size > growthLimit) {
            core::report(run, msg::BufferTooSmall, unc);
            return std::nullopt;
        }
        showAllocation(run, size);
        e.buffer.assign(size, 0);
        const platform::LanmanDisks answer = call(unc, e.buffer);
        setLastStatus(run, answer.status);
        e.entriesRead = answer.entriesRead;
        if (answer.status != status::MoreData) break;
    }
    if (!checkLastStatus(run, sourceName, at::ServerDiskEnum)) return std::nullopt;
    return e;
}

std::optional<std::string> serverDriveList(Run& run, const std::string& server, bool skipFloppies) {
    platform::LanServices& lan = run.machine.lan();
    const auto disks = enumerateWithGrowingBuffer(
        run, server,
        [&lan](const std::string& unc, std::span<std::uint8_t> buffer) { return lan.netServerDiskEnum(unc, buffer); });
    if (!disks) return std::nullopt;
    return filteredByDriveOptions(run, driveLetters(*disks, skipFloppies));
}

}  // namespace qor::network

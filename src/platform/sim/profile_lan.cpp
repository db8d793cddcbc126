/*
 * Plays the LAN Manager and HLLAPI services from the profile, including their short-buffer and
 * error answers. When the profile lacks the section concerned, the whole call goes to the inner
 * service; when it has it, the inner service is not asked for missing details. Server names are
 * normalized before lookup, so disks, shares and per-server overrides share one key form.
 */
#include "platform/sim/profile_services.h"

#include "platform/sim/profile_values.h"

#include <algorithm>

namespace qor::platform::sim {

namespace {

constexpr std::uint32_t workstationFixedPart = 100;  // the level-1 structure without its texts
constexpr std::size_t diskEntrySize = 3;             // "C:" and a zero byte

// Only these fields add to the size computed for the workstation answer; others are returned
// without being counted.
bool isTextField(const std::string& name) {
    return name == "computer" || name == "user" || name == "langroup" || name == "logon_server" ||
           name == "wrkheuristics" || name == "logon_domain" || name == "oth_domains";
}

// Drops leading backslashes and upper-cases the rest to match the map keys: \\srv1 becomes SRV1. A
// name of backslashes alone becomes empty.
std::string serverKey(const std::string& server) {
    const auto start = server.find_first_not_of('\\');
    return upperAscii(start == std::string::npos ? std::string() : server.substr(start));
}

}  // namespace

LanmanWorkstation ProfileLan::netWkstaGetInfo(std::uint32_t bufferLength) {
    if (!profile_.lanman) return inner().netWkstaGetInfo(bufferLength);
    LanmanWorkstation w;
    w.status = profile_.lanman->status.value_or(lanman::Success);
    if (w.status != lanman::Success) return w;
    // the fixed part of the level-1 structure, then every text with its zero byte
    std::uint32_t needed =
        workstationFixedPart + static_cast<std::uint32_t>(profile_.lanman->root.value_or("").size() + 1);
    // With root C:\LANMAN (9 characters) and computer PC1, the need is 100 + 10 + 4 = 114 bytes. A
    // missing root still costs its zero byte.
    for (const auto& [name, value] : profile_.lanman->fields)
        if (isTextField(name)) needed += static_cast<std::uint32_t>(value.size() + 1);
    // Set before the size check, so a caller with a short buffer learns how much to bring.
    w.totalAvailable = needed;
    if (bufferLength < needed) {
        w.status = lanman::BufferTooSmall;
        return w;
    }
    w.root = profile_.lanman->root.value_or("");
    w.fields = profile_.lanman->fields;
    return w;
}

LanmanDisks ProfileLan::netServerDiskEnum(const std::string& server, std::span<std::uint8_t> buffer) {
    if (!profile_.lanman) return inner().netServerDiskEnum(server, buffer);
    const auto& lm = *profile_.lanman;
    const std::string key = serverKey(server);
    LanmanDisks answer;
    answer.status = lm.status.value_or(lanman::Success);
    if (answer.status != lanman::Success) return answer;
    // The general status was checked first; a server's own status matters only when it is an
    // error, as success carries on to the disk list.
    if (auto own = lm.serverStatus.find(key); own != lm.serverStatus.end() && own->second != lanman::Success) {
        answer.status = own->second;
        return answer;
    }
    const auto listed = lm.disks.find(key);
    if (listed == lm.disks.end()) {
        answer.status = lanman::PathNotFound;
        return answer;
    }
    const std::vector<std::string>& disks = listed->second;
    const auto need = lm.needed.find(key);
    const std::size_t needed = need != lm.needed.end() ? need->second : diskEntrySize * disks.size();
    // Only whole entries are written. Four disks need 12 bytes; a 10-byte buffer takes three, and
    // the answer is MoreData with 3 read and 4 available.
    const std::size_t fit = std::min(disks.size(), buffer.size() / diskEntrySize);
    for (std::size_t i = 0; i < fit; ++i) {
        buffer[i * diskEntrySize] = static_cast<std::uint8_t>(disks[i][0]);
        buffer[i * diskEntrySize + 1] = ':';
        buffer[i * diskEntrySize + 2] = 0;
    }
    answer.entriesAvailable = static_cast<std::uint32_t>(disks.size());
    if (buffer.size() < needed) {
        answer.status = lanman::MoreData;
        answer.entriesRead = static_cast<std::uint32_t>(fit);
        return answer;
    }
    const auto claim = lm.claimed.find(key);
    // The claimed count replaces the real one only on success, and may differ from what was
    // written.
    answer.entriesRead = claim != lm.claimed.end() ? claim->second : static_cast<std::uint32_t>(fit);
    return answer;
}

std::vector<std::string> ProfileLan::lanmanServers() {
    if (profile_.lanman && profile_.lanman->servers) return *profile_.lanman->servers;
    return profile_.lanman ? std::vector<std::string>{} : inner().lanmanServers();
}

std::optional<std::string> ProfileLan::lanmanShareRoot(const std::string& server) {
    if (!profile_.lanman) return inner().lanmanShareRoot(server);
    const auto listed = profile_.lanman->shares.find(serverKey(server));
    if (listed == profile_.lanman->shares.end()) return std::nullopt;
    return listed->second;
}

int ProfileLan::hllapi(int function, std::string& data, int& length) {
    if (!profile_.hllapi) return inner().hllapi(function, data, length);
    const auto listed = profile_.hllapi->find(function);
    // An unlisted function returns 0; data and length are left untouched either way.
    return listed == profile_.hllapi->end() ? 0 : listed->second;
}

}  // namespace qor::platform::sim

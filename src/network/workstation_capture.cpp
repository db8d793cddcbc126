#include "network/workstation_capture.h"

#include "core/run.h"
#include "network/lanman_access.h"
#include "status/item_codes.h"
#include "status/status_items.h"
#include "status/status_output.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace qor::network {

namespace {

enum class FieldKind { Text, Word, DoubleWord, Version, Heuristics };

// One item per field of the level-1 workstation information, in item order.
struct WorkstationItem {
    status::item::Code code;
    const char* field;  // the level-1 field it comes from
    FieldKind kind;
};

constexpr std::array<WorkstationItem, 29> workstationItems{{
    {status::item::LanmanRootDirectory, "root", FieldKind::Text},
    {status::item::LanmanComputerName, "computer", FieldKind::Text},
    {status::item::LanmanUserName, "user", FieldKind::Text},
    {status::item::LanmanGroup, "langroup", FieldKind::Text},
    {status::item::LanmanVersion, "ver_major", FieldKind::Version},
    {status::item::LanmanCharWait, "charwait", FieldKind::Word},
    {status::item::LanmanCharTime, "chartime", FieldKind::DoubleWord},
    {status::item::LanmanCharCount, "charcount", FieldKind::Word},
    {status::item::LanmanKeepConnection, "keepconn", FieldKind::Word},
    {status::item::LanmanKeepSearch, "keepsearch", FieldKind::Word},
    {status::item::LanmanMaxThreads, "maxthreads", FieldKind::Word},
    {status::item::LanmanMaxCommands, "maxcmds", FieldKind::Word},
    {status::item::LanmanWorkBuffers, "numworkbuf", FieldKind::Word},
    {status::item::LanmanWorkBufferSize, "sizworkbuf", FieldKind::Word},
    {status::item::LanmanMaxWorkCache, "maxwrkcache", FieldKind::Word},
    {status::item::LanmanSessionTimeout, "sesstimeout", FieldKind::Word},
    {status::item::LanmanSizeError, "sizerror", FieldKind::Word},
    {status::item::LanmanAlerts, "numalerts", FieldKind::Word},
    {status::item::LanmanServices, "numservices", FieldKind::Word},
    {status::item::LanmanErrorLogSize, "errlogsz", FieldKind::Word},
    {status::item::LanmanPrintBufferTime, "printbuftime", FieldKind::Word},
    {status::item::LanmanCharBuffers, "numcharbuf", FieldKind::Word},
    {status::item::LanmanCharBufferSize, "sizcharbuf", FieldKind::Word},
    {status::item::LanmanLogonServer, "logon_server", FieldKind::Text},
    {status::item::LanmanHeuristics, "wrkheuristics", FieldKind::Heuristics},
    {status::item::LanmanMailslots, "mailslots", FieldKind::Word},
    {status::item::LanmanLogonDomain, "logon_domain", FieldKind::Text},
    {status::item::LanmanOtherDomains, "oth_domains", FieldKind::Text},
    {status::item::LanmanDatagramBuffers, "numdgrambuf", FieldKind::Word},
}};

constexpr std::size_t heuristicsLength = 32;

std::string textOf(const platform::LanmanWorkstation& info, const std::string& field) {
    if (field == "root") return info.root;
    const auto found = info.fields.find(field);
    return found == info.fields.end() ? std::string() : found->second;
}

// A number field as an unsigned word or double word: 0 when the value is no number, cut to
// the field's width as the structure would hold it.
std::uint32_t numberOf(const platform::LanmanWorkstation& info, const std::string& field, std::uint32_t max) {
    const std::string text = textOf(info, field);
    std::uint64_t n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return static_cast<std::uint32_t>(n & max);
}

std::string versionText(const platform::LanmanWorkstation& info) {
    return status::format("%u.%02u", static_cast<unsigned>(numberOf(info, "ver_major", 0xFF)),
                          static_cast<unsigned>(numberOf(info, "ver_minor", 0xFF)));
}

// Item numbers are signed 32-bit: a double word past that range keeps the largest one.
std::int32_t itemNumber(std::uint32_t value) {
    return static_cast<std::int32_t>(std::min<std::uint32_t>(value, std::numeric_limits<std::int32_t>::max()));
}

void addWorkstationItem(Run& run, const platform::LanmanWorkstation& info, const WorkstationItem& item) {
    switch (item.kind) {
    case FieldKind::Text: status::addTextItem(run, item.code, textOf(info, item.field)); break;
    case FieldKind::Heuristics:
        status::addTextItem(run, item.code, textOf(info, item.field).substr(0, heuristicsLength));
        break;
    case FieldKind::Version: status::addTextItem(run, item.code, versionText(info)); break;
    case FieldKind::Word: status::addNumberItem(run, item.code, itemNumber(numberOf(info, item.field, 0xFFFF))); break;
    case FieldKind::DoubleWord:
        status::addNumberItem(run, item.code, itemNumber(numberOf(info, item.field, 0xFFFFFFFF)));
        break;
    }
}

}  // namespace

bool captureWorkstation(Run& run) {
    const auto info = workstationInfo(run);
    if (!info) return false;
    for (const WorkstationItem& item : workstationItems) addWorkstationItem(run, *info, item);
    return true;
}

}  // namespace qor::network

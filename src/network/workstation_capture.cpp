/*
 * Copies the LAN Manager workstation's settings into status items. captureWorkstation fetches the
 * information once and walks a constant table, whose rows pair an item code with a field name and
 * a kind. The kind decides how addWorkstationItem converts the field, which arrives as text looked
 * up by name. A field that is absent still yields its item, with empty text or 0.
 */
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

namespace item = status::item;

// Word and DoubleWord differ in the mask put on the number; Heuristics is text with a length
// limit.
enum class FieldKind { Text, Word, DoubleWord, Version, Heuristics };

// One item per field of the level-1 workstation information, in item order.
struct WorkstationItem {
    item::Code code;
    const char* field;  // the level-1 field it comes from
    FieldKind kind;
};

// The rows are added in this order. A field name must match the key in the information's field map
// exactly, since a misspelt one gives an empty or zero item without any error.
constexpr std::array<WorkstationItem, 29> workstationItems{{
    {item::LanmanRootDirectory, "root", FieldKind::Text},
    {item::LanmanComputerName, "computer", FieldKind::Text},
    {item::LanmanUserName, "user", FieldKind::Text},
    {item::LanmanGroup, "langroup", FieldKind::Text},
    {item::LanmanVersion, "ver_major", FieldKind::Version},
    {item::LanmanCharWait, "charwait", FieldKind::Word},
    {item::LanmanCharTime, "chartime", FieldKind::DoubleWord},
    {item::LanmanCharCount, "charcount", FieldKind::Word},
    {item::LanmanKeepConnection, "keepconn", FieldKind::Word},
    {item::LanmanKeepSearch, "keepsearch", FieldKind::Word},
    {item::LanmanMaxThreads, "maxthreads", FieldKind::Word},
    {item::LanmanMaxCommands, "maxcmds", FieldKind::Word},
    {item::LanmanWorkBuffers, "numworkbuf", FieldKind::Word},
    {item::LanmanWorkBufferSize, "sizworkbuf", FieldKind::Word},
    {item::LanmanMaxWorkCache, "maxwrkcache", FieldKind::Word},
    {item::LanmanSessionTimeout, "sesstimeout", FieldKind::Word},
    {item::LanmanSizeError, "sizerror", FieldKind::Word},
    {item::LanmanAlerts, "numalerts", FieldKind::Word},
    {item::LanmanServices, "numservices", FieldKind::Word},
    {item::LanmanErrorLogSize, "errlogsz", FieldKind::Word},
    {item::LanmanPrintBufferTime, "printbuftime", FieldKind::Word},
    {item::LanmanCharBuffers, "numcharbuf", FieldKind::Word},
    {item::LanmanCharBufferSize, "sizcharbuf", FieldKind::Word},
    {item::LanmanLogonServer, "logon_server", FieldKind::Text},
    {item::LanmanHeuristics, "wrkheuristics", FieldKind::Heuristics},
    {item::LanmanMailslots, "mailslots", FieldKind::Word},
    {item::LanmanLogonDomain, "logon_domain", FieldKind::Text},
    {item::LanmanOtherDomains, "oth_domains", FieldKind::Text},
    {item::LanmanDatagramBuffers, "numdgrambuf", FieldKind::Word},
}};

constexpr std::size_t heuristicsLength = 32;

// The root directory is a member of its own, not an entry of the field map, so it is answered
// before the lookup.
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
    // The whole text must be decimal digits: "12a", "-1", " 5" and an empty text all give 0, as
    // does a number too large for 64 bits.
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    // The mask keeps the low bits and does not clamp: 70000 with the mask 0xFFFF gives 4464.
    return static_cast<std::uint32_t>(n & max);
}

// Reads both version fields itself, so the table row's field name plays no part. Each is cut to
// one byte, and the minor number has at least two digits: 2 and 1 give "2.01".
std::string versionText(const platform::LanmanWorkstation& info) {
    return status::format("%u.%02u", static_cast<unsigned>(numberOf(info, "ver_major", 0xFF)),
                          static_cast<unsigned>(numberOf(info, "ver_minor", 0xFF)));
}

// Item numbers are signed 32-bit: a double word past that range keeps the largest one.
std::int32_t itemNumber(std::uint32_t value) {
    // 4294967295 becomes 2147483647; a plain cast would make it -1.
    return static_cast<std::int32_t>(std::min<std::uint32_t>(value, std::numeric_limits<std::int32_t>::max()));
}

void addWorkstationItem(Run& run, const platform::LanmanWorkstation& info, const WorkstationItem& item) {
    switch (item.kind) {
        case FieldKind::Text: status::addTextItem(run, item.code, textOf(info, item.field)); break;
        case FieldKind::Heuristics:
            // A shorter text passes whole, and an empty one is fine, because substr starts at 0.
            status::addTextItem(run, item.code, textOf(info, item.field).substr(0, heuristicsLength));
            break;
        case FieldKind::Version: status::addTextItem(run, item.code, versionText(info)); break;
        case FieldKind::Word:
            status::addNumberItem(run, item.code, itemNumber(numberOf(info, item.field, 0xFFFF)));
            break;
        case FieldKind::DoubleWord:
            status::addNumberItem(run, item.code, itemNumber(numberOf(info, item.field, 0xFFFFFFFF)));
            break;
    }
}

}  // namespace

bool captureWorkstation(Run& run) {
    const auto info = workstationInfo(run);
    // Tested before the first item is added, so a failed call leaves no partial set.
    if (!info) return false;
    for (const WorkstationItem& item : workstationItems) addWorkstationItem(run, *info, item);
    return true;
}

}  // namespace qor::network

#include "network/workstation_capture.h"

#include "core/run.h"
#include "network/lanman_access.h"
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
    int code;
    const char* field;  // the level-1 field it comes from
    FieldKind kind;
};

constexpr std::array<WorkstationItem, 29> workstationItems{{
    {500, "root", FieldKind::Text},
    {501, "computer", FieldKind::Text},
    {502, "user", FieldKind::Text},
    {503, "langroup", FieldKind::Text},
    {504, "ver_major", FieldKind::Version},
    {505, "charwait", FieldKind::Word},
    {506, "chartime", FieldKind::DoubleWord},
    {507, "charcount", FieldKind::Word},
    {508, "keepconn", FieldKind::Word},
    {509, "keepsearch", FieldKind::Word},
    {510, "maxthreads", FieldKind::Word},
    {511, "maxcmds", FieldKind::Word},
    {512, "numworkbuf", FieldKind::Word},
    {513, "sizworkbuf", FieldKind::Word},
    {514, "maxwrkcache", FieldKind::Word},
    {515, "sesstimeout", FieldKind::Word},
    {516, "sizerror", FieldKind::Word},
    {517, "numalerts", FieldKind::Word},
    {518, "numservices", FieldKind::Word},
    {519, "errlogsz", FieldKind::Word},
    {520, "printbuftime", FieldKind::Word},
    {521, "numcharbuf", FieldKind::Word},
    {522, "sizcharbuf", FieldKind::Word},
    {523, "logon_server", FieldKind::Text},
    {524, "wrkheuristics", FieldKind::Heuristics},
    {525, "mailslots", FieldKind::Word},
    {526, "logon_domain", FieldKind::Text},
    {527, "oth_domains", FieldKind::Text},
    {528, "numdgrambuf", FieldKind::Word},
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

// The machine profile parser: sections and keys as tables, each key with the parser of its
// value. Errors name the file, the line, the section and key, and what was expected.
#include "platform/sim/machine_profile.h"
#include "platform/sim/profile_values.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qor::platform::sim {

namespace {

// A key the section does not know: carries the keys it does know.
class UnknownKey : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the key parsers share while one profile is read: the profile they fill in place, held by
// reference, and the folder that relative host directories start from.
struct Context {
    MachineProfile& profile;
    std::string folder;

    // The path is joined and normalized as text alone, so the directory need not exist when the
    // profile is read. With folder /cfg, the value "dos/../c/" becomes /cfg/c/ and then /cfg/c.
    std::string hostDirectory(const std::string& value) const {
        if (value.empty()) throw ValueExpected("a host directory");
        std::filesystem::path p(value);
        if (p.is_relative()) p = std::filesystem::path(folder) / p;
        std::string normal = p.lexically_normal().string();
        // Normalizing keeps a trailing slash, which is dropped here so that both spellings give
        // one path. The size test leaves the root "/" whole.
        if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
        return normal;
    }
};

// A key of a section with a fixed set of keys.
struct KeyRule {
    const char* key;
    void (*apply)(Context&, const std::string& value);
};

// ---- [machine]

const KeyRule machineKeys[] = {
    {"base",
     [](Context& c, const std::string& v) {
         const std::string base = lowerCase(v);
         if (base != "bare" && base != "host") throw ValueExpected("bare or host");
         c.profile.baseHost = base == "host";
     }},
};

// ---- [clock]

DateTime& fixedClock(Context& c) {
    // The first date or time key creates the whole date-time from the DateTime defaults and
    // computes the weekday that belongs to them. A profile with a time alone therefore still has a
    // matching weekday. Clock must already be present, which opening [clock] ensures.
    auto& clock = *c.profile.clock;
    if (!clock.fixed) {
        clock.fixed = DateTime{};
        clock.fixed->weekday = weekdayOf(clock.fixed->year, clock.fixed->month, clock.fixed->day);
    }
    return *clock.fixed;
}

const KeyRule clockKeys[] = {
    {"date",
     [](Context& c, const std::string& v) {
         DateTime& t = fixedClock(c);
         // The date is parsed into its own value and copied field by field, because assigning it
         // whole would wipe a time set by an earlier line. After "time = 10:30", a date line still
         // leaves 10:30, so the two keys can come in either order.
         const DateTime d = calendarDate(v);
         t.year = d.year;
         t.month = d.month;
         t.day = d.day;
         t.weekday = d.weekday;
     }},
    {"time", [](Context& c, const std::string& v) { clockTime(v, fixedClock(c)); }},
};

// ---- [dos]

const KeyRule dosKeys[] = {
    {"version", [](Context& c, const std::string& v) { c.profile.dos->version = versionNumber(v); }},
    {"verify", [](Context& c, const std::string& v) { c.profile.dos->verify = flag(v); }},
    {"machine_name",
     [](Context& c, const std::string& v) {
         if (v.size() > 15) throw ValueExpected("a machine name of at most 15 characters");
         c.profile.dos->machineName = v;
     }},
    {"current",
     [](Context& c, const std::string& v) {
         // The length test comes first so that v[0] and v[1] exist. Just the drive part is
         // checked: "C:" alone passes, and what follows the colon is taken as it stands.
         if (v.size() < 2 || v[1] != ':' || !std::isalpha(static_cast<unsigned char>(v[0])))
             throw ValueExpected("a drive and directory (C:\\WORK)");
         c.profile.dos->current = upperAscii(v);
     }},
};

// ---- [bios]

std::array<std::uint8_t, 8> romDate(const std::string& v) {
    // The upper limit keeps the copy within the eight bytes. Shorter text leaves zero bytes at the
    // end: "1/1/92" fills six and leaves two zero. The characters are not checked to form a date.
    if (v.empty() || v.size() > 8) throw ValueExpected("1 to 8 characters (01/10/92)");
    std::array<std::uint8_t, 8> bytes{};
    std::copy(v.begin(), v.end(), bytes.begin());
    return bytes;
}

DisplayCombination displayCodes(const std::string& v) {
    // One code is enough: "08" gives 08 and 0 for the second. The words may be separated by a
    // comma as well as by blanks.
    const auto words = splitWords(v);
    if (words.empty() || words.size() > 2) throw ValueExpected("one or two hexadecimal display codes (08 00)");
    return {hexByte(words[0]), words.size() > 1 ? hexByte(words[1]) : std::uint8_t{0}};
}

int processorClass(const std::string& v) {
    static constexpr int classes[] = {0, 86, 186, 286, 386, 486};
    // The range check alone is not enough: 300 lies between 0 and 486 but is not in the list, so
    // the search below rejects it with the list of classes. 500 already fails here, with the range
    // as its message.
    const int n = signedDecimal(v, 0, 486);
    if (std::find(std::begin(classes), std::end(classes), n) == std::end(classes))
        throw ValueExpected("86, 186, 286, 386 or 486 (0: not an x86)");
    return n;
}

// These parsers dereference profile.bios, so [bios] must have been opened first. The limit on
// extended_memory keeps the number multiplied by 1024 within 64 bits.
const KeyRule biosKeys[] = {
    {"model", [](Context& c, const std::string& v) { c.profile.bios->model = hexByte(v); }},
    {"submodel", [](Context& c, const std::string& v) { c.profile.bios->submodel = hexByte(v); }},
    {"revision", [](Context& c, const std::string& v) { c.profile.bios->revision = hexByte(v); }},
    {"feature1", [](Context& c, const std::string& v) { c.profile.bios->feature1 = hexByte(v); }},
    {"date", [](Context& c, const std::string& v) { c.profile.bios->date = romDate(v); }},
    {"equipment", [](Context& c, const std::string& v) { c.profile.bios->equipment = hexWord(v); }},
    {"base_memory",
     [](Context& c, const std::string& v) {
         // The limit of 1024 also makes the narrowing to 32 bits lossless.
         c.profile.bios->baseMemory = static_cast<std::uint32_t>(decimal(v, 1024));
     }},
    {"extended_memory",
     [](Context& c, const std::string& v) { c.profile.bios->extendedMemory = decimal(v, UINT64_MAX / 1024); }},
    {"display", [](Context& c, const std::string& v) { c.profile.bios->display = displayCodes(v); }},
    {"processor", [](Context& c, const std::string& v) { c.profile.bios->processor = processorClass(v); }},
    {"eisa", [](Context& c, const std::string& v) { c.profile.bios->eisa = hexByte(v); }},
};

// ---- [mca]

const KeyRule mcaKeys[] = {
    {"slots",
     [](Context& c, const std::string& v) {
         const auto words = splitWords(v);
         if (words.empty() || words.size() > 8) throw ValueExpected("1 to 8 hexadecimal POS identifiers");
         // Slots that are not listed stay FFFF: two words set slots 0 and 1 and leave 2 to 7 at
         // FFFF. The count check above keeps the loop inside the array.
         std::array<std::uint16_t, 8> slots;
         slots.fill(0xFFFF);
         for (std::size_t i = 0; i < words.size(); ++i) slots[i] = hexWord(words[i]);
         // The array is stored whole, so a second slots line replaces the first one, including the
         // slots it does not list.
         c.profile.mcaSlots = slots;
     }},
};

// ---- [ems]

const KeyRule emsKeys[] = {
    {"version", [](Context& c, const std::string& v) { c.profile.ems->version = hexByte(v); }},
    {"frame", [](Context& c, const std::string& v) { c.profile.ems->frameSegment = hexWord(v); }},
    {"total_pages",
     [](Context& c, const std::string& v) {
         c.profile.ems->totalPages = static_cast<std::uint32_t>(decimal(v, UINT32_MAX));
     }},
    {"free_pages",
     [](Context& c, const std::string& v) {
         c.profile.ems->freePages = static_cast<std::uint32_t>(decimal(v, UINT32_MAX));
     }},
};

// ---- [mouse]

const KeyRule mouseKeys[] = {
    {"version",
     [](Context& c, const std::string& v) {
         // Both halves are decimal numbers, so 8.20 gives major 8 and minor 20.
         const DosVersion ver = versionNumber(v);
         c.profile.mouse->major = ver.major;
         c.profile.mouse->minor = ver.minor;
     }},
    {"type", [](Context& c, const std::string& v) { c.profile.mouse->type = signedDecimal(v, 0, 255); }},
    {"irq", [](Context& c, const std::string& v) { c.profile.mouse->irq = signedDecimal(v, 0, 255); }},
};

// ---- [netware]

template <std::size_t N>
std::array<std::uint8_t, N> hexBytes(const std::string& v, const char* what) {
    // The exact length keeps each substr below inside the text. The pairs are stored in written
    // order: "0000001A" with N = 4 gives 00 00 00 1A. A character that is not a digit is reported
    // by hexByte with its own wording rather than with what.
    if (v.size() != 2 * N) throw ValueExpected(what);
    std::array<std::uint8_t, N> bytes{};
    for (std::size_t i = 0; i < N; ++i) bytes[i] = hexByte(v.substr(2 * i, 2));
    return bytes;
}

const KeyRule netwareKeys[] = {
    {"version",
     [](Context& c, const std::string& v) {
         const DosVersion ver = versionNumber(v);
         c.profile.netware->major = ver.major;
         c.profile.netware->minor = ver.minor;
     }},
    {"connection", [](Context& c, const std::string& v) { c.profile.netware->connection = signedDecimal(v, 0, 255); }},
    {"login",
     [](Context& c, const std::string& v) {
         if (v.size() > 47) throw ValueExpected("a login name of at most 47 characters");
         c.profile.netware->login = v;
     }},
    {"network",
     [](Context& c, const std::string& v) { c.profile.netware->network = hexBytes<4>(v, "8 hexadecimal digits"); }},
    {"node",
     [](Context& c, const std::string& v) { c.profile.netware->node = hexBytes<6>(v, "12 hexadecimal digits"); }},
};

// ---- [vines]

const KeyRule vinesKeys[] = {
    {"version",
     [](Context& c, const std::string& v) { c.profile.vines = static_cast<std::uint32_t>(decimal(v, UINT32_MAX)); }},
};

// ---- [keyboard]

const KeyRule keyboardKeys[] = {
    {"keys",
     [](Context& c, const std::string& v) {
         // A malformed escape yields no list and becomes an error here. An empty value decodes to
         // an empty list and is accepted.
         auto keys = decodeKeys(v);
         if (!keys) throw ValueExpected("characters with the escapes \\t \\r \\e \\\\ and \\xHH");
         c.profile.keyboard = std::move(*keys);
     }},
};

// ---- sections whose keys are names or numbers

void applyFixedKey(const KeyRule* begin, const KeyRule* end, Context& c, const std::string& key,
                   const std::string& value) {
    // The comparison is exact. Parser::keyLine passes the key in lower case, so the names in the
    // rule tables must be lower case too, or they would never match.
    const auto rule = std::find_if(begin, end, [&](const KeyRule& r) { return key == r.key; });
    if (rule != end) return rule->apply(c, value);
    std::string known;
    // The message is built from the table itself, for [clock] "date, time", so a key added to the
    // table appears in it without further work.
    for (auto r = begin; r != end; ++r) known += std::string(known.empty() ? "" : ", ") + r->key;
    throw UnknownKey("unknown key (expected " + known + ")");
}

// Taking the table as a template argument gives each section its own plain function, with the
// signature that SectionRule::line needs and the table bounds known at compile time.
template <const auto& Rules>
void fixedKeyLine(Context& c, const std::string& key, const std::string& value) {
    applyFixedKey(std::begin(Rules), std::end(Rules), c, key, value);
}

void driveLine(Context& c, const std::string& key, const std::string& value) {
    // The keys "c", "C" and "C:" all come out as the letter C.
    std::string letter = upperAscii(key);
    if (letter.size() == 2 && letter[1] == ':') letter.pop_back();
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z')
        throw UnknownKey("unknown key (expected a drive letter A to Z)");
    // The value is split at commas alone, not at blanks, so a host directory may contain spaces
    // but not a comma. An empty part between two commas becomes an empty option, which is rejected
    // below.
    const auto parts = [&] {
        std::vector<std::string> out;
        std::stringstream s(value);
        for (std::string part; std::getline(s, part, ',');) out.push_back(trimmed(part));
        return out;
    }();
    DriveMapping d;
    d.letter = letter[0];
    // An empty value has no parts. Passing on an empty string makes hostDirectory report that a
    // host directory was expected.
    d.hostRoot = c.hostDirectory(parts.empty() ? std::string() : parts[0]);
    // Options may come in any order and letter case. The rfind calls with position 0 are prefix
    // tests, and 6 and 5 are the lengths of "total=" and "free=". Blanks after the equals sign are
    // allowed.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string option = lowerCase(parts[i]);
        if (option == "removable")
            d.removable = true;
        else if (option == "remote")
            d.remote = true;
        else if (option == "bad")
            d.bad = true;
        else if (option.rfind("total=", 0) == 0)
            d.fixedTotal = decimal(trimmed(option.substr(6)), UINT64_MAX);
        else if (option.rfind("free=", 0) == 0)
            d.fixedFree = decimal(trimmed(option.substr(5)), UINT64_MAX);
        else
            throw ValueExpected("a host directory, then any of removable, remote, bad, total=BYTES, free=BYTES");
    }
    // The list is touched after the whole line has parsed. It keeps one entry for each letter, so
    // a later line for a drive replaces the earlier one, options included.
    auto& drives = *c.profile.drives;
    std::erase_if(drives, [&](const DriveMapping& m) { return m.letter == d.letter; });
    drives.push_back(d);
    // Keeps the list in letter order whatever the order of the lines in the profile.
    std::sort(drives.begin(), drives.end(), [](const auto& a, const auto& b) { return a.letter < b.letter; });
}

void cmosLine(Context& c, const std::string& key, const std::string& value) {
    std::uint8_t address;
    try {
        // The key is converted inside the try block and the value outside it. A bad address is
        // thus reported as an unknown key, while a bad value keeps the message about the value.
        address = hexByte(key);
    } catch (const ValueExpected&) {
        throw UnknownKey("unknown key (expected a hexadecimal CMOS address)");
    }
    (*c.profile.cmos)[address] = hexByte(value);
}

// Parses one assignment: "AL=FF" gives reg A, part L and value FF, and "BX=0001" gives reg B, part
// X and value 1.
RegisterSet registerSet(const std::string& word) {
    static const char* const names[] = {"ax", "al", "ah", "bx", "bl", "bh", "cx", "cl", "ch", "dx", "dl", "dh"};
    const char* what = "register answers such as AL=FF BX=0001";
    const auto eq = word.find('=');
    if (eq == std::string::npos) throw ValueExpected(what);
    const std::string name = lowerCase(word.substr(0, eq));
    // Besides rejecting unknown registers, this match guarantees a name of two characters, which
    // the indexing below relies on.
    if (std::find(std::begin(names), std::end(names), name) == std::end(names)) throw ValueExpected(what);
    RegisterSet r;
    r.reg = upperLetter(name[0]);
    r.part = upperLetter(name[1]);
    const std::string text = word.substr(eq + 1);
    try {
        // The part sets the width: X takes up to four digits, L and H up to two, so "AL=100" is
        // rejected.
        r.value = r.part == 'X' ? hexWord(text) : hexByte(text);
    } catch (const ValueExpected&) {
        // The number parser's message would describe a bare byte or word, so it is replaced by the
        // form of the whole assignment.
        throw ValueExpected(what);
    }
    return r;
}

void multiplexLine(Context& c, const std::string& key, const std::string& value) {
    std::uint16_t ax;
    try {
        ax = hexWord(key);
    } catch (const ValueExpected&) {
        throw UnknownKey("unknown key (expected a hexadecimal AX value)");
    }
    std::vector<RegisterSet> sets;
    // The answers keep their written order, and a register named twice gives two entries.
    for (const auto& word : splitWords(value)) sets.push_back(registerSet(word));
    if (sets.empty()) throw ValueExpected("register answers such as AL=FF BX=0001");
    (*c.profile.multiplex)[ax] = sets;
}

void hllapiLine(Context& c, const std::string& key, const std::string& value) {
    int function;
    try {
        // Function numbers are decimal here, unlike the hexadecimal keys of [cmos] and
        // [multiplex].
        function = signedDecimal(key, 0, 65535);
    } catch (const ValueExpected&) {
        throw UnknownKey("unknown key (expected a decimal function number)");
    }
    (*c.profile.hllapi)[function] = signedDecimal(value, 0, 65535);
}

// The level-1 fields of the workstation information that the profile may set, with the
// largest value of a number field (0: a text field).
struct LanmanField {
    const char* name;
    std::uint64_t max;
};
constexpr std::uint64_t lanmanByte = 0xFF, lanmanWord = 0xFFFF, lanmanDword = 0xFFFFFFFF;
// Since a max of 0 marks text, a number field needs a limit above 0 to be checked. The names are
// compared with a lower-case key and must be lower case.
const LanmanField lanmanFields[] = {
    {"computer", 0},
    {"user", 0},
    {"langroup", 0},
    {"ver_major", lanmanByte},
    {"ver_minor", lanmanByte},
    {"charwait", lanmanWord},
    {"chartime", lanmanDword},
    {"charcount", lanmanWord},
    {"keepconn", lanmanWord},
    {"keepsearch", lanmanWord},
    {"maxthreads", lanmanWord},
    {"maxcmds", lanmanWord},
    {"numworkbuf", lanmanWord},
    {"sizworkbuf", lanmanWord},
    {"maxwrkcache", lanmanWord},
    {"sesstimeout", lanmanWord},
    {"sizerror", lanmanWord},
    {"numalerts", lanmanWord},
    {"numservices", lanmanWord},
    {"errlogsz", lanmanWord},
    {"printbuftime", lanmanWord},
    {"numcharbuf", lanmanWord},
    {"sizcharbuf", lanmanWord},
    {"logon_server", 0},
    {"wrkheuristics", 0},
    {"mailslots", lanmanWord},
    {"logon_domain", 0},
    {"oth_domains", 0},
    {"numdgrambuf", lanmanWord},
};

// "disks.SRV1" -> "SRV1" when the key starts with the prefix and names a server.
std::optional<std::string> serverOfKey(const std::string& key, const std::string& prefix) {
    // The bare prefix "disks." names no server, so it gives nothing and ends up as an unknown key.
    // The key arrives in lower case; upper-casing the rest gives server names the same form as in
    // the servers list.
    if (key.rfind(prefix, 0) != 0 || key.size() <= prefix.size()) return std::nullopt;
    return upperAscii(key.substr(prefix.size()));
}

void lanmanLine(Context& c, const std::string& key, const std::string& value) {
    // Fixed names are tried first, then the server prefixes, then the field table. Those names do
    // not overlap, as the field names contain no dot. The section must be open, since lanman is
    // dereferenced here.
    auto& lm = *c.profile.lanman;
    if (key == "status") {
        lm.status = signedDecimal(value, 0, 65535);
    } else if (key == "root") {
        lm.root = value;
    } else if (key == "servers") {
        std::vector<std::string> servers;
        for (const auto& s : splitWords(value)) servers.push_back(upperAscii(s));
        // Replaces the list of an earlier servers line; an empty value stores an empty list.
        lm.servers = servers;
    } else if (auto server = serverOfKey(key, "disks.")) {
        std::vector<std::string> disks;
        for (const auto& d : splitWords(value)) {
            std::string disk = upperAscii(d);
            // The colon is dropped for the check and put back when stored, so "a C:" gives "A:"
            // and "C:".
            if (disk.size() == 2 && disk[1] == ':') disk.pop_back();
            if (disk.size() != 1 || disk[0] < 'A' || disk[0] > 'Z') throw ValueExpected("drive letters (A C D)");
            disks.push_back(disk + ":");
        }
        lm.disks[*server] = disks;
    } else if (auto shareServer = serverOfKey(key, "share.")) {
        lm.shares[*shareServer] = c.hostDirectory(value);
    } else if (auto statusServer = serverOfKey(key, "status.")) {
        lm.serverStatus[*statusServer] = signedDecimal(value, 0, 65535);
    } else if (auto needServer = serverOfKey(key, "need.")) {
        // The need. numbers may use 32 bits, while the entries. numbers below stop at 65535.
        lm.needed[*needServer] = static_cast<std::uint32_t>(decimal(value, lanmanDword));
    } else if (auto entriesServer = serverOfKey(key, "entries.")) {
        lm.claimed[*entriesServer] = static_cast<std::uint32_t>(decimal(value, lanmanWord));
    } else if (auto field = std::find_if(std::begin(lanmanFields), std::end(lanmanFields),
                                         [&](const LanmanField& f) { return key == f.name; });
               field != std::end(lanmanFields)) {
        if (field->max != 0) decimal(value, field->max);  // a number field holds a number in range
        // The converted number above is discarded and the text is stored as written, so "007"
        // passes the check and stays "007".
        lm.fields[key] = value;
    } else {
        throw UnknownKey(
            "unknown key (expected status, root, servers, disks.SERVER, share.SERVER, "
            "status.SERVER, need.SERVER, entries.SERVER or a level-1 field name such as computer)");
    }
}

void hostLine(Context& c, const std::string& key, const std::string& value) {
    // Key names and values of [host] are handled by applyHostKey; a false result is reported as an
    // unknown key, with the names from hostKeyNames.
    if (!applyHostKey(*c.profile.host, key, value)) throw UnknownKey("unknown key (expected " + hostKeyNames() + ")");
}

// ---- the section table

struct SectionRule {
    const char* name;
    void (*open)(MachineProfile&);  // makes the section present
    // Receives the key in lower case and the value trimmed. It reports errors by throwing
    // UnknownKey or ValueExpected, which Parser::keyLine turns into a ProfileError with the
    // position.
    void (*line)(Context&, const std::string& key, const std::string& value);
};

template <auto Member>
void present(MachineProfile& p) {
    // A header without keys already makes the section present. Creating it just once means that a
    // section opened again later keeps the keys read before.
    if (!(p.*Member)) (p.*Member).emplace();
}

// For sections whose key parsers assign to the profile directly. Their header alone changes
// nothing.
void noSection(MachineProfile&) {}

// The open function must create the member that the line function dereferences, so the two columns
// have to agree when a section is added. Names are lower case because sectionLine lowers the
// header before the search.
const SectionRule sections[] = {
    {"machine", noSection, fixedKeyLine<machineKeys>},
    {"clock", present<&MachineProfile::clock>, fixedKeyLine<clockKeys>},
    {"dos", present<&MachineProfile::dos>, fixedKeyLine<dosKeys>},
    {"drives", present<&MachineProfile::drives>, driveLine},
    {"bios", present<&MachineProfile::bios>, fixedKeyLine<biosKeys>},
    {"cmos", present<&MachineProfile::cmos>, cmosLine},
    {"mca", noSection, fixedKeyLine<mcaKeys>},
    {"ems", present<&MachineProfile::ems>, fixedKeyLine<emsKeys>},
    {"mouse", present<&MachineProfile::mouse>, fixedKeyLine<mouseKeys>},
    {"multiplex", present<&MachineProfile::multiplex>, multiplexLine},
    {"netware", present<&MachineProfile::netware>, fixedKeyLine<netwareKeys>},
    {"vines", noSection, fixedKeyLine<vinesKeys>},
    {"lanman", present<&MachineProfile::lanman>, lanmanLine},
    {"hllapi", present<&MachineProfile::hllapi>, hllapiLine},
    {"keyboard", present<&MachineProfile::keyboard>, fixedKeyLine<keyboardKeys>},
    {"host", present<&MachineProfile::host>, hostLine},
};

std::string withoutComment(const std::string& line) {
    // A semicolon starts a comment anywhere in the line, even inside a value, and has no escape at
    // this level. A keys value can write it as \x3B. Trimming also removes the carriage return of
    // a CRLF line.
    const auto semicolon = line.find(';');
    return trimmed(semicolon == std::string::npos ? line : line.substr(0, semicolon));
}

std::string knownSections() {
    std::string known;
    for (const auto& s : sections) known += std::string(known.empty() ? "" : ", ") + s.name;
    return known;
}

class Parser {
public:
    // The profile is held by reference through the context, so it must outlive the parser.
    Parser(MachineProfile& profile, std::string fileName, std::string folder)
        : context_{profile, std::move(folder)}, fileName_(std::move(fileName)) {}

    void line(const std::string& raw) {
        // Counted before blank and comment lines are skipped, so that the number in an error
        // matches the line in the file.
        ++lineNumber_;
        const std::string text = withoutComment(raw);
        if (text.empty()) return;
        if (text.front() == '[') return sectionLine(text);
        // The first equals sign splits the line and later ones belong to the value: "c = dos,
        // total=1000" gives the key "c" and the value "dos, total=1000".
        const auto eq = text.find('=');
        if (eq == std::string::npos) fail("expected [section] or key = value, got \"" + text + "\"");
        const std::string keyText = trimmed(text.substr(0, eq));
        const std::string value = trimmed(text.substr(eq + 1));
        // Must come before the check below, because sectionTag dereferences section_.
        if (!section_) fail(keyText + ": expected a [section] line before the first key");
        if (keyText.empty()) fail(sectionTag() + ": expected a key before \"=\"");
        keyLine(keyText, value);
    }

private:
    void sectionLine(const std::string& text) {
        // Also catches a lone "[", so the text has at least two characters when the brackets are
        // cut off. "[]" gets through with an empty name and fails as an unknown section.
        if (text.back() != ']') fail("expected [section], got \"" + text + "\"");
        const std::string name = lowerCase(trimmed(text.substr(1, text.size() - 2)));
        const auto rule = std::find_if(std::begin(sections), std::end(sections),
                                       [&](const SectionRule& s) { return name == s.name; });
        if (rule == std::end(sections)) fail("[" + name + "]: unknown section (expected " + knownSections() + ")");
        // Points into the static table, so it stays valid for the life of the parser. The section
        // is opened at once, before a key line can reach a parser that dereferences it.
        section_ = rule;
        section_->open(context_.profile);
    }

    void keyLine(const std::string& keyText, const std::string& value) {
        // The message shows the key as it was written, while the lookup below uses it in lower
        // case.
        const std::string where = sectionTag() + " " + keyText + ": ";
        try {
            section_->line(context_, lowerCase(keyText), value);
        } catch (const UnknownKey& e) {
            fail(where + e.what());
        } catch (const ValueExpected& e) {
            fail(where + "expected " + e.what() + ", got \"" + value + "\"");
        }
    }

    // "[bios]": built by appending, as GCC 12 at -O3 misreads "[" + std::string(...) as an
    // overlapping copy (-Wrestrict).
    std::string sectionTag() const {
        std::string tag(1, '[');
        tag.append(section_->name);
        tag.push_back(']');
        return tag;
    }

    // Does not return, so the code after a failed check in line and sectionLine can rely on the
    // condition that was checked.
    [[noreturn]] void fail(const std::string& what) const {
        throw ProfileError(fileName_ + ":" + std::to_string(lineNumber_) + ": " + what);
    }

    Context context_;
    std::string fileName_;
    int lineNumber_ = 0;
    // Null until the first section header; line refuses keys while it is null.
    const SectionRule* section_ = nullptr;
};

}  // namespace

// Works on text already in memory; fileName serves for the messages and profile.path and is not
// opened. The first error throws, so a half-filled profile is never returned.
MachineProfile parseMachineProfile(const std::string& text, const std::string& fileName, const std::string& folder) {
    MachineProfile profile;
    profile.path = fileName;
    Parser parser(profile, fileName, folder);
    std::stringstream lines(text);
    for (std::string line; std::getline(lines, line);) parser.line(line);
    return profile;
}

MachineProfile readMachineProfile(const std::string& path) {
    std::error_code ec;
    // Checked first because opening a directory as a stream can succeed on some platforms. The
    // error_code form keeps a failed lookup from throwing a filesystem_error, so it ends in the
    // ProfileError below.
    if (!std::filesystem::is_regular_file(path, ec))
        throw ProfileError(path + ": cannot read the machine profile (no such file)");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ProfileError(path + ": cannot read the machine profile");
    std::ostringstream text;
    // An empty file sets the fail state on text, not on in, so it is read as a profile without
    // sections.
    text << in.rdbuf();
    if (in.bad()) throw ProfileError(path + ": cannot read the machine profile");
    std::filesystem::path p(path);
    // A bare name such as "pc.ini" has an empty parent path. Making it absolute first gives the
    // current directory, so relative host directories have a base.
    const std::string folder = std::filesystem::absolute(p).parent_path().string();
    return parseMachineProfile(text.str(), path, folder);
}

// Turns the text into key codes, one for each plain character or escape: "a\r" gives 97 and
// key::Enter. A malformed escape makes the whole result empty rather than returning the keys
// before it.
std::optional<std::vector<int>> decodeKeys(const std::string& text) {
    static const std::pair<char, int> escapes[] = {
        {'t', key::Tab}, {'r', key::Enter}, {'e', key::Escape}, {'\\', '\\'}};
    std::vector<int> keys;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Through unsigned char, bytes from 80 hexadecimal up become 128 to 255 instead of
        // negative codes where char is signed.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c != '\\') {
            keys.push_back(c);
            continue;
        }
        // Steps to the character after the backslash; a backslash at the very end has none and is
        // malformed.
        if (++i >= text.size()) return std::nullopt;
        const char e = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        const auto simple =
            std::find_if(std::begin(escapes), std::end(escapes), [&](const auto& p) { return p.first == e; });
        if (simple != std::end(escapes)) {
            keys.push_back(simple->second);
        } else if (e == 'x' && i + 2 < text.size()) {
            try {
                // Exactly two digits are taken: "\x41B" gives 65 and then a plain B, while "\x4"
                // is malformed.
                keys.push_back(static_cast<int>(hexDigits(text.substr(i + 1, 2), 2, "two hexadecimal digits")));
            } catch (const ValueExpected&) {
                return std::nullopt;
            }
            // Skips the two digits; the loop's own increment then moves past the last one.
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return keys;
}

}  // namespace qor::platform::sim

#include "platform/dos_names.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>

namespace qor::platform::dosnames {
namespace {

// Characters DOS accepts in a name besides upper-case letters and digits.
constexpr std::string_view kDosSpecials = "!#$%&'()-@^_`{}~";

// The longest DOS name: eight name characters, a dot, three extension characters.
constexpr std::size_t kLongest83 = 12;

constexpr bool isDosChar(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kDosSpecials.find(static_cast<char>(c)) != std::string_view::npos;
}

// What each ASCII character stands as in an alias: itself in upper case (ASCII letters
// only, as upperLetter), "_" for one DOS refuses, 0 for blanks and dots (dropped).
constexpr std::array<char, 128> kAliasChars = [] {
    std::array<char, 128> chars{};
    for (int c = 0; c < 128; ++c) {
        const int upper = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        chars[static_cast<std::size_t>(c)] = c == ' ' || c == '.'                           ? '\0'
                                             : isDosChar(static_cast<unsigned char>(upper)) ? static_cast<char>(upper)
                                                                                            : '_';
    }
    return chars;
}();

// One alias character for the host character at `i` (a UTF-8 sequence counts as one);
// advances `i`. Returns 0 for characters that are dropped (blanks and dots).
char aliasChar(std::string_view name, std::size_t& i) {
    unsigned char c = static_cast<unsigned char>(name[i++]);
    if (c >= 0x80) {
        while (i < name.size() && (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) ++i;
        return '_';
    }
    return kAliasChars[c];
}

// A name of up to 16 bytes held in place: the bytes and their count, zero past the end (a
// key of the name table as it stands).
struct ShortName {
    std::array<char, 16> bytes{};
    std::size_t size = 0;

    std::string_view view() const { return {bytes.data(), size}; }
    void push(char c) { bytes[size++] = c; }
    void append(std::string_view text) {
        std::memcpy(bytes.data() + size, text.data(), text.size());
        size += text.size();
    }
};

// A name handed out before, as a key (a DOS name is at most 15 bytes).
ShortName shortNameOf(std::string_view name) {
    ShortName out;
    out.append(name.substr(0, out.bytes.size()));
    return out;
}

// The alias characters of `part`, at most `limit` of them.
ShortName aliasPart(std::string_view part, std::size_t limit) {
    ShortName out;
    for (std::size_t i = 0; i < part.size() && out.size < limit;) {
        char c = aliasChar(part, i);
        if (c != 0) out.push(c);
    }
    return out;
}

// `name` upper-cased, when that is an 8.3 name.
bool plainUpper(std::string_view name, ShortName& upper) {
    if (name.size() > kLongest83) return false;
    upper = ShortName{};
    for (char c : name) upper.push(upperLetter(c));
    return isValid83(upper.view());
}

// What a slot of the listing's name table holds.
enum class Slot : std::uint8_t {
    Empty,
    Name,    // a DOS name handed out (value: the index of the host name keeping it as it stands)
    Number,  // an alias base "BASE.EXT" (value: the first ~N to try)
    Run,     // a run of look-alike aliases (value: every number of the run below it is in use)
};

// The value of a Name slot that no host name keeps as it stands: an alias, or a name taken before.
constexpr std::uint32_t kHandedOut = UINT32_MAX;

// The short names of one listing in one flat open-addressed table: the names handed out and
// the alias numbering by base, sized from the listing so that it grows rarely. Keys are at
// most 16 bytes (an alias is at most 15), held zero-padded in two words (host names hold no
// NUL byte).
class NameTable {
public:
    struct Entry {
        std::uint64_t low = 0, high = 0;
        std::uint32_t value = 0;
        Slot kind = Slot::Empty;
        bool contested = false;  // a Name several host names would take as they stand
    };

    explicit NameTable(std::size_t expected) { resize(std::bit_ceil(std::max<std::size_t>(16, expected * 2))); }

    // The entry of `key` under `kind`, made with `value` when absent; true when made.
    // The pointer holds until the next entry is made.
    std::pair<Entry*, bool> emplace(Slot kind, const ShortName& key, std::uint32_t value) {
        if ((count_ + 1) * 4 > entries_.size() * 3) resize(entries_.size() * 2);
        Entry probe = entryOf(kind, key);
        Entry* at = &entries_[slotOf(probe)];
        if (at->kind != Slot::Empty) return {at, false};
        probe.value = value;
        *at = probe;
        ++count_;
        return {at, true};
    }

    bool contains(Slot kind, const ShortName& key) const {
        Entry probe = entryOf(kind, key);
        return entries_[slotOf(probe)].kind != Slot::Empty;
    }

    const std::vector<Entry>& entries() const { return entries_; }

    static std::string_view keyOf(const Entry& e, std::array<char, 16>& bytes) {
        std::memcpy(bytes.data(), &e.low, 8);
        std::memcpy(bytes.data() + 8, &e.high, 8);
        return {bytes.data(), ::strnlen(bytes.data(), bytes.size())};
    }

private:
    static Entry entryOf(Slot kind, const ShortName& key) {
        Entry e;
        std::memcpy(&e.low, key.bytes.data(), 8);
        std::memcpy(&e.high, key.bytes.data() + 8, 8);
        e.kind = kind;
        return e;
    }

    // The slot a key starts its search at: the top bits of a multiplicative hash.
    std::size_t home(const Entry& e) const {
        std::uint64_t h = (e.low * 0x9E3779B97F4A7C15ULL) ^ (e.high + static_cast<std::uint64_t>(e.kind));
        h ^= h >> 29;
        return static_cast<std::size_t>((h * 0xC2B2AE3D27D4EB4FULL) >> shift_);
    }

    // The slot of the entry with `probe`'s key and kind, or of the empty slot where it goes.
    std::size_t slotOf(const Entry& probe) const {
        for (std::size_t i = home(probe);; i = (i + 1) & (entries_.size() - 1)) {
            const Entry& e = entries_[i];
            if (e.kind == Slot::Empty || (e.kind == probe.kind && e.low == probe.low && e.high == probe.high)) return i;
        }
    }

    void resize(std::size_t slots) {
        shift_ = 64 - std::countr_zero(slots);
        std::vector<Entry> old = std::exchange(entries_, std::vector<Entry>(slots));
        for (const Entry& e : old)
            if (e.kind != Slot::Empty) entries_[slotOf(e)] = e;
    }

    std::vector<Entry> entries_;
    std::size_t count_ = 0;
    int shift_ = 64;
};

// The alias BASE~N.EXT of `base` and `extension` numbered by `tail`: the base is cut so that
// the name part stays within eight characters.
ShortName numbered(const ShortName& base, const ShortName& extension, std::string_view tail) {
    ShortName alias;
    alias.append(base.view().substr(0, tail.size() >= 7 ? 0 : 7 - tail.size()));
    alias.push('~');
    alias.append(tail);
    if (extension.size != 0) {
        alias.push('.');
        alias.append(extension.view());
    }
    return alias;
}

// The aliases numbered 1-9, 10-99, 100-999, ... of one cut base and extension look alike
// (PREFIX~N.EXT) whatever base they were made from: the key of such a run of numbers. The
// digit count follows the last "~" and the extension the last ".", so no two runs share a key.
ShortName runKey(const ShortName& base, const ShortName& extension, std::size_t digitCount) {
    ShortName key;
    key.append(base.view().substr(0, digitCount >= 7 ? 0 : 7 - digitCount));
    key.push('~');
    key.push(static_cast<char>('0' + digitCount));
    key.push('.');
    key.append(extension.view());
    return key;
}

unsigned firstWithDigits(std::size_t digitCount) {
    unsigned first = 1;
    for (std::size_t i = 1; i < digitCount; ++i) first *= 10;
    return first;
}

// The first free alias BASE~N.EXT for a host name. Numbers count on per base, so that a
// directory of thousands of names with one stem does not try every number for each; and
// per run of look-alike aliases, so that many bases with one prefix (libfoo-*.so) do not
// try again the numbers the others took. `numbers` holds the bases of earlier listings of
// the directory (may be empty).
std::string makeAlias(std::string_view hostName, NameTable& names,
                      const std::unordered_map<std::string, unsigned>& numbers) {
    std::string_view trimmed = hostName;
    while (!trimmed.empty() && trimmed.front() == '.') trimmed.remove_prefix(1);
    std::size_t dot = trimmed.rfind('.');
    std::string_view stem = dot == std::string_view::npos ? trimmed : trimmed.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view{} : trimmed.substr(dot + 1);
    ShortName base = aliasPart(stem, 8);
    ShortName extension = aliasPart(ext, 3);
    if (base.size == 0) base.push('_');
    ShortName key = base;
    key.push('.');
    key.append(extension.view());
    auto [number, fresh] = names.emplace(Slot::Number, key, 0);
    if (fresh && !numbers.empty())
        if (auto it = numbers.find(std::string(key.view())); it != numbers.end()) number->value = it->second;
    for (unsigned n = std::max(number->value, 1u);;) {
        std::array<char, 10> digits{};
        const std::string_view tail(
            digits.data(),
            static_cast<std::size_t>(std::to_chars(digits.begin(), digits.end(), n).ptr - digits.data()));
        const ShortName run = runKey(base, extension, tail.size());
        NameTable::Entry* inUse = names.emplace(Slot::Run, run, firstWithDigits(tail.size())).first;
        if (n < inUse->value) {  // every number of the run below that one is in use
            n = inUse->value;
            continue;
        }
        const ShortName alias = numbered(base, extension, tail);
        const bool free = !names.contains(Slot::Name, alias);
        if (n == inUse->value) ++inUse->value;  // n is in use, or is about to be
        if (free) {
            names.emplace(Slot::Number, key, 0).first->value = n + 1;
            names.emplace(Slot::Name, alias, kHandedOut);
            return std::string(alias.view());
        }
        ++n;
    }
}

// A name's first eight bytes as one number that orders as the bytes do (unsigned, zero
// past the end: a host name holds no NUL byte, so a shorter name orders first as in byte order).
std::uint64_t orderPrefix(std::string_view name) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
    return prefix;
}

// The indexes in byte order of their host names (the order that numbers the aliases): the
// names' first bytes compared as one number, the rest only where those agree.
void sortByName(std::vector<std::size_t>& indexes, const std::vector<std::string>& hostNames) {
    struct Key {
        std::uint64_t prefix;
        std::string_view name;
        std::size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(indexes.size());
    for (std::size_t index : indexes) keys.push_back({orderPrefix(hostNames[index]), hostNames[index], index});
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        if (a.name.size() <= 8) return b.name.size() > 8;  // equal, or a proper start of b
        return b.name.size() > 8 && a.name.substr(8) < b.name.substr(8);
    });
    for (std::size_t i = 0; i < keys.size(); ++i) indexes[i] = keys[i].index;
}

void record(AliasTable& table, const std::string& hostName, const std::string& dosName) {
    table.taken.insert(dosName);
    table.aliasOf.emplace(hostName, dosName);
    table.hostOf.emplace(dosName, hostName);
}

}  // namespace

bool isValid83(std::string_view name) {
    std::size_t dot = name.find('.');
    std::string_view stem = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (stem.empty() || stem.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string_view::npos && ext.empty()) return false;
    auto valid = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return isDosChar(static_cast<unsigned char>(c)); });
    };
    return valid(stem) && valid(ext);
}

bool allPlainNames(const std::vector<std::string>& hostNames) {
    NameTable seen(hostNames.size());
    ShortName upper;
    for (const std::string& name : hostNames)
        if (!plainUpper(name, upper) || !seen.emplace(Slot::Name, upper, 0).second) return false;
    return true;
}

std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNames, AliasTable& table, bool keep) {
    std::vector<std::string> dos(hostNames.size());
    // The names handed out before, then the plain candidates by the DOS name they would take,
    // each with the index of the host name that keeps it.
    NameTable names(table.taken.size() + hostNames.size());
    for (const std::string& taken : table.taken) names.emplace(Slot::Name, shortNameOf(taken), kHandedOut);
    std::vector<std::size_t> needAlias;
    ShortName upper;
    for (std::size_t i = 0; i < hostNames.size(); ++i) {
        const std::string& name = hostNames[i];
        if (!table.aliasOf.empty())
            if (auto known = table.aliasOf.find(name); known != table.aliasOf.end()) {
                dos[i] = known->second;
                continue;
            }
        if (!plainUpper(name, upper)) {
            needAlias.push_back(i);
            continue;
        }
        auto [owner, fresh] = names.emplace(Slot::Name, upper, static_cast<std::uint32_t>(i));
        if (fresh) continue;
        if (owner->value == kHandedOut) {
            needAlias.push_back(i);
            continue;
        }
        owner->contested = true;
        const std::string& rival = hostNames[owner->value];
        bool better = name == upper.view() || (rival != upper.view() && name < rival);
        needAlias.push_back(better ? owner->value : i);
        if (better) owner->value = static_cast<std::uint32_t>(i);
    }
    for (const NameTable::Entry& e : names.entries()) {
        if (e.kind != Slot::Name || e.value == kHandedOut) continue;
        std::array<char, 16> bytes{};
        dos[e.value] = std::string(NameTable::keyOf(e, bytes));
        // keep the winner of twins for the rest of the run
        if (keep && e.contested) record(table, hostNames[e.value], dos[e.value]);
    }
    sortByName(needAlias, hostNames);
    for (std::size_t index : needAlias) {
        dos[index] = makeAlias(hostNames[index], names, table.nextNumber);
        if (keep) record(table, hostNames[index], dos[index]);
    }
    if (keep)
        for (const NameTable::Entry& e : names.entries()) {
            std::array<char, 16> bytes{};
            if (e.kind == Slot::Number) table.nextNumber[std::string(NameTable::keyOf(e, bytes))] = e.value;
        }
    return dos;
}

}  // namespace qor::platform::dosnames

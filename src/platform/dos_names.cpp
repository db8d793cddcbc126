#include "platform/dos_names.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace qor::platform::dosnames {
namespace {

// Characters DOS accepts in a name besides upper-case letters and digits.
constexpr std::string_view kDosSpecials = "!#$%&'()-@^_`{}~";

bool isDosChar(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kDosSpecials.find(static_cast<char>(c)) != std::string_view::npos;
}

// One alias character for the host character at `i` (a UTF-8 sequence counts as one);
// advances `i`. Returns 0 for characters that are dropped (blanks and dots).
char aliasChar(std::string_view name, std::size_t& i) {
    unsigned char c = static_cast<unsigned char>(name[i++]);
    if (c >= 0x80) {
        while (i < name.size() && (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) ++i;
        return '_';
    }
    if (c == ' ' || c == '.') return 0;
    char u = upperLetter(static_cast<char>(c));
    return isDosChar(static_cast<unsigned char>(u)) ? u : '_';
}

std::string aliasPart(std::string_view part, std::size_t limit) {
    std::string out;
    for (std::size_t i = 0; i < part.size() && out.size() < limit;) {
        char c = aliasChar(part, i);
        if (c != 0) out.push_back(c);
    }
    return out;
}

// The first free alias BASE~N.EXT for a host name. Numbers count on per base, so that a
// directory of thousands of names with one stem does not try every number for each.
std::string makeAlias(std::string_view hostName, const std::unordered_set<std::string>& used,
                      std::unordered_map<std::string, unsigned>& nextNumber) {
    std::string_view trimmed = hostName;
    while (!trimmed.empty() && trimmed.front() == '.') trimmed.remove_prefix(1);
    std::size_t dot = trimmed.rfind('.');
    std::string_view stem = dot == std::string_view::npos ? trimmed : trimmed.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view{} : trimmed.substr(dot + 1);
    std::string base = aliasPart(stem, 8);
    std::string extension = aliasPart(ext, 3);
    if (base.empty()) base.push_back('_');
    std::string key = base;
    key.append(1, '.').append(extension);
    unsigned& next = nextNumber[key];
    for (unsigned n = std::max(next, 1u);; ++n) {
        std::string tail = std::to_string(n);
        std::string alias = base.substr(0, tail.size() >= 7 ? 0 : 7 - tail.size());
        alias.push_back('~');
        alias.append(tail);
        if (!extension.empty()) alias.append(1, '.').append(extension);
        if (!used.count(alias)) {
            next = n + 1;
            return alias;
        }
    }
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
    std::unordered_set<std::string> seen;
    seen.reserve(hostNames.size() * 2);
    for (const std::string& name : hostNames) {
        std::string upper = upperAscii(name);
        if (!isValid83(upper) || !seen.insert(std::move(upper)).second) return false;
    }
    return true;
}

std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNames, AliasTable& table, bool keep) {
    std::vector<std::string> dos(hostNames.size());
    // Plain candidates by the DOS name they would take: index of the host name that keeps it.
    std::unordered_map<std::string, std::size_t> owner;
    owner.reserve(hostNames.size());
    std::unordered_set<std::string> contested;
    std::vector<std::size_t> needAlias;
    for (std::size_t i = 0; i < hostNames.size(); ++i) {
        const std::string& name = hostNames[i];
        if (auto known = table.aliasOf.find(name); known != table.aliasOf.end()) {
            dos[i] = known->second;
            continue;
        }
        std::string upper = upperAscii(name);
        if (!isValid83(upper) || table.taken.count(upper)) {
            needAlias.push_back(i);
            continue;
        }
        auto [it, fresh] = owner.emplace(upper, i);
        if (fresh) continue;
        contested.insert(upper);
        const std::string& rival = hostNames[it->second];
        bool better = name == upper || (rival != upper && name < rival);
        needAlias.push_back(better ? it->second : i);
        if (better) it->second = i;
    }
    std::unordered_set<std::string> used = table.taken;
    used.reserve(table.taken.size() + hostNames.size());
    for (auto& [upper, index] : owner) {
        dos[index] = upper;
        used.insert(upper);
        if (keep && contested.count(upper)) {  // keep the winner of twins for the rest of the run
            table.taken.insert(upper);
            table.aliasOf.emplace(hostNames[index], upper);
            table.hostOf.emplace(upper, hostNames[index]);
        }
    }
    std::sort(needAlias.begin(), needAlias.end(),
              [&](std::size_t a, std::size_t b) { return hostNames[a] < hostNames[b]; });
    for (std::size_t index : needAlias) {
        std::string alias = makeAlias(hostNames[index], used, table.nextNumber);
        used.insert(alias);
        if (keep) {
            table.taken.insert(alias);
            table.aliasOf.emplace(hostNames[index], alias);
            table.hostOf.emplace(alias, hostNames[index]);
        }
        dos[index] = std::move(alias);
    }
    return dos;
}

}  // namespace qor::platform::dosnames

// The fixed option table (the 189 rows of core/options.def), the range table made from its
// Ranged rows, and the per-run table of values, set flags and the option switch array.
#include "core/option_table.h"

#include <algorithm>
#include <cassert>
#include <cctype>

namespace qor::core {

namespace {

constexpr std::uint16_t Ranged = optflag::Ranged;
constexpr std::uint16_t NoLock = optflag::NoLock;
constexpr std::uint16_t KeepCase = optflag::KeepCase;
constexpr std::size_t MaxOptions = 300;
constexpr std::size_t ValueLimit = 99;

// Built at first use, so that no other file's start-up code can see it unmade.
const std::vector<OptionDef>& definitions() {
    static const std::vector<OptionDef> rows = {
#define QOR_OPTION(constant, name, abbreviation, code, flags, kind, smallest, largest, meaning) \
    {name, abbreviation, opt::constant, flags, kind, smallest, largest, meaning},
#include "core/options.def"
#undef QOR_OPTION
    };
    return rows;
}

const std::vector<OptionRange>& ranges() {
    static const std::vector<OptionRange> rows = [] {
        std::vector<OptionRange> ranged;
        for (const OptionDef& d : definitions())
            if (d.flags & Ranged) ranged.push_back({d.code, d.smallest, d.largest});
        return ranged;
    }();
    return rows;
}

bool validCode(int code) { return code >= 0 && static_cast<std::size_t>(code) < MaxOptions; }

}  // namespace

bool namesMatch(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::toupper(x) == std::toupper(y);
           });
}

const std::vector<OptionDef>& optionDefinitions() { return definitions(); }
const std::vector<OptionRange>& optionRanges() { return ranges(); }

OptionTable::OptionTable(Run& run) : OptionTable() { run_ = &run; }

OptionTable::OptionTable() : rows_(definitions().size()) {
    assert(!(definitions().size() > MaxOptions) && "!(max_argoptions > MAX_OPTIONS)");
    for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i].flags = definitions()[i].flags;
}

int OptionTable::find(std::string_view name) const {
    for (std::size_t i = 0; i < definitions().size(); ++i) {
        const OptionDef& d = definitions()[i];
        if (namesMatch(name, d.name)) return static_cast<int>(i);
        if (d.abbreviation[0] != '\0' && namesMatch(name, d.abbreviation))
            return static_cast<int>(i);
    }
    return -1;
}

const OptionDef& OptionTable::definition(int row) const { return definitions().at(row); }
std::size_t OptionTable::size() const { return rows_.size(); }

bool OptionTable::given(int code) const { return validCode(code) && switches_[code]; }

std::string OptionTable::value(std::string_view name) const {
    int row = find(name);
    if (row < 0 || !rows_[row].set || !rows_[row].value) return {};
    return rows_[row].value->substr(0, ValueLimit);
}

std::string OptionTable::valueOf(int code) const {
    for (std::size_t i = 0; i < definitions().size(); ++i)
        if (definitions()[i].code == code) return value(definitions()[i].name);
    return {};
}

bool OptionTable::isSet(int row) const { return rows_.at(row).set; }
std::uint16_t OptionTable::flags(int row) const { return rows_.at(row).flags; }

void OptionTable::clearSwitches() { switches_.fill(false); }

void OptionTable::copySetFlagsToSwitches() {
    for (std::size_t i = 0; i < rows_.size(); ++i) switches_[definitions()[i].code] = rows_[i].set;
}

void OptionTable::store(int row, std::string value) {
    Row& r = rows_.at(row);
    r.set = true;
    r.value.emplace(run_, value);
    switches_[definitions()[row].code] = true;
}

void OptionTable::unset(int row) {
    rows_.at(row).set = false;
    rows_.at(row).value.reset();
    switches_[definitions()[row].code] = false;
}

void OptionTable::lock(int row) { rows_.at(row).flags |= optflag::Locked; }

}  // namespace qor::core

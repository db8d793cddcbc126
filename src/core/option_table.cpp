// The fixed option table (the 189 rows of core/options.def), the range table made from its
// Ranged rows, and the per-run table of values, set flags and the option switch array.
#include "core/option_table.h"

#include "core/text_utils.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <stdexcept>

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

// The row of each option code (-1 for a code no row has): a lookup by code, as every test of
// a DEBUG letter or an option value makes, costs one index, not a walk of the table.
const std::array<int, MaxOptions>& codeRows() {
    static const std::array<int, MaxOptions> rows = [] {
        std::array<int, MaxOptions> index{};
        index.fill(-1);
        const std::vector<OptionDef>& table = definitions();
        for (std::size_t i = table.size(); i-- > 0;)  // the first row of a code wins
            if (validCode(table[i].code)) index[static_cast<std::size_t>(table[i].code)] = static_cast<int>(i);
        return index;
    }();
    return rows;
}

// A row number or option code as an index; a negative one (no row found) is out of range.
std::size_t indexOf(int number) {
    if (number < 0) throw std::out_of_range("negative option row or code");
    return static_cast<std::size_t>(number);
}

}  // namespace

bool namesMatch(std::string_view a, std::string_view b) { return caselessEqual(a, b); }

const std::vector<OptionDef>& optionDefinitions() { return definitions(); }
const std::vector<OptionRange>& optionRanges() { return ranges(); }

OptionTable::OptionTable(Run& run) : OptionTable() { run_ = &run; }

OptionTable::OptionTable() : rows_(definitions().size()) {
    assert(!(definitions().size() > MaxOptions) && "!(max_argoptions > MAX_OPTIONS)");
    for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i].flags = definitions()[i].flags;
}

int OptionTable::find(std::string_view name) const {
    const std::vector<OptionDef>& table = definitions();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const OptionDef& d = table[i];
        if (namesMatch(name, d.name)) return static_cast<int>(i);
        if (d.abbreviation[0] != '\0' && namesMatch(name, d.abbreviation)) return static_cast<int>(i);
    }
    return -1;
}

int OptionTable::rowOf(opt::Code code) const { return validCode(code) ? codeRows()[indexOf(code)] : -1; }

const OptionDef& OptionTable::definition(int row) const { return definitions().at(indexOf(row)); }
std::size_t OptionTable::size() const { return rows_.size(); }

bool OptionTable::given(int code) const { return validCode(code) && switches_[indexOf(code)]; }

std::string OptionTable::value(std::string_view name) const { return valueOfRow(find(name)); }

std::string OptionTable::valueOf(int code) const {
    return validCode(code) ? valueOfRow(codeRows()[indexOf(code)]) : "";
}

std::string OptionTable::valueOfRow(int row) const {
    if (row < 0) return {};
    const Row& r = rows_[indexOf(row)];
    if (!r.set || !r.value) return {};
    return r.value->substr(0, ValueLimit);
}

bool OptionTable::isSet(int row) const { return rows_.at(indexOf(row)).set; }
std::uint16_t OptionTable::flags(int row) const { return rows_.at(indexOf(row)).flags; }

void OptionTable::clearSwitches() { switches_.fill(false); }

void OptionTable::copySetFlagsToSwitches() {
    for (std::size_t i = 0; i < rows_.size(); ++i) switches_[indexOf(definitions()[i].code)] = rows_[i].set;
}

void OptionTable::store(int row, std::string_view value) {
    Row& r = rows_.at(indexOf(row));
    r.set = true;
    r.value.emplace(run_, value);
    switches_[indexOf(definitions()[indexOf(row)].code)] = true;
}

void OptionTable::unset(int row) {
    Row& r = rows_.at(indexOf(row));
    r.set = false;
    r.value.reset();
    switches_[indexOf(definitions()[indexOf(row)].code)] = false;
}

void OptionTable::lock(int row) { rows_.at(indexOf(row)).flags |= optflag::Locked; }

}  // namespace qor::core

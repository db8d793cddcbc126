// The option table: 189 named options, their values, flags and the switch array that the
// rest of the program tests. Options change only through setOption().
#pragma once

#include "core/memory.h"
#include "core/option_codes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {
struct Run;
}

namespace qor::core {

namespace optflag {
inline constexpr std::uint16_t Locked = 0x01;
inline constexpr std::uint16_t Ranged = 0x02;
inline constexpr std::uint16_t NoLock = 0x10;
inline constexpr std::uint16_t KeepCase = 0x20;  // the value keeps the case it was typed in
}  // namespace optflag

// One row of core/options.def.
struct OptionDef {
    const char* name;
    const char* abbreviation;  // "" when none
    int code;
    std::uint16_t flags;  // Ranged, NoLock, KeepCase as the table fixes them
    const char* kind;     // "switch", "number", "text", "letters", ...
    long smallest;        // the range of a Ranged option
    long largest;
    const char* meaning;  // one line for --help and the manual
};

// Names of options and user-defined commands compare ignoring the case of ASCII letters.
bool namesMatch(std::string_view a, std::string_view b);

// The fixed table, in table order.
const std::vector<OptionDef>& optionDefinitions();

// The range table: code and limits of every Ranged row, in table order.
struct OptionRange {
    int code;
    long smallest;
    long largest;
};
const std::vector<OptionRange>& optionRanges();

class OptionTable {
public:
    OptionTable();                   // values kept as plain texts
    explicit OptionTable(Run& run);  // values counted by the run's memory accounting

    // Row index of a name or abbreviation (ASCII case ignored), or -1.
    int find(std::string_view name) const;
    int rowOf(opt::Code code) const;  // -1 when no row has the code
    const OptionDef& definition(int row) const;
    std::size_t size() const;

    bool given(int code) const;                      // the switch array entry
    std::string value(std::string_view name) const;  // at most 99 characters; "" when not set
    std::string valueOf(int code) const;             // the same by option code
    bool isSet(int row) const;
    std::uint16_t flags(int row) const;

    // Raw access for the setting rules (setOption) and start-up.
    void clearSwitches();
    void copySetFlagsToSwitches();
    void store(int row, std::string_view value);  // set flag, switch entry and value
    void unset(int row);                          // clear set flag and switch entry
    void lock(int row);

private:
    std::string valueOfRow(int row) const;  // "" for -1

    struct Row {
        std::optional<CountedText> value;
        bool set = false;
        std::uint16_t flags = 0;
    };
    Run* run_ = nullptr;
    std::vector<Row> rows_;
    std::array<bool, 300> switches_{};
};

// Whether a setting may replace a value that is already set: a weak one never does.
enum class Strength { Strong, Weak };

// Setting and unsetting an option (OVERRIDE, COMMAND, locks, ranges and environment
// substitution included). True when set or unset, false when a message was reported.
bool setOption(Run& run, opt::Code code, std::string_view value = {}, Strength strength = Strength::Strong);
bool unsetOption(Run& run, opt::Code code);
// A setting as the user wrote it (command line, INI file, QOROPT): the option's name or
// abbreviation in any case, ending in "^" for a weak setting.
bool setOptionByName(Run& run, std::string_view name, std::string_view value);
void postProcessOptions(Run& run);

bool optionGiven(const Run& run, int code);
// Whether the option of that name (or abbreviation) keeps the case its value was typed in.
bool keepsCase(const Run& run, std::string_view name);
std::string optionValue(const Run& run, std::string_view name);
std::string optionValue(const Run& run, int code);

}  // namespace qor::core

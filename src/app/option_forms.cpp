/*
 * Maps the kind text of an option to what is written after its name, and builds the whole form
 * with a leading slash.
 */
#include "app/option_forms.h"

#include "core/option_table.h"

#include <array>
#include <string_view>

namespace qor::app {

namespace {

struct KindForm {
    std::string_view kind;
    const char* form;
};

constexpr std::array<KindForm, 11> forms{{
    {"switch", ""},
    {"number", "=n"},
    {"text", "=text"},
    {"letters", "=letters"},
    {"letter", "=letter"},
    {"character", "=c"},
    {"list", "=list"},
    {"word", "=word"},
    {"option name", "=name"},
    {"switch or letter", "[=letter]"},
    {"switch or letters", "[=letters]"},
}};

}  // namespace

std::string valueForm(const core::OptionDef& option) {
    for (const KindForm& row : forms)
        if (row.kind == option.kind) return row.form;
    // A kind missing from the table is shown as taking a value, not as a switch.
    return "=value";
}

bool hasOwnAbbreviation(const core::OptionDef& option) {
    // An empty abbreviation counts as none; the pointer itself must not be null, because it is
    // dereferenced first.
    return *option.abbreviation && std::string_view(option.abbreviation) != option.name;
}

std::string optionForm(const core::OptionDef& option) { return std::string("/") + option.name + valueForm(option); }

}  // namespace qor::app

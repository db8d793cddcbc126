/*
 * Turns the command words into options in one pass. Each word is looked up in a table that says
 * whether it takes a value, and is then handed with that value to a function that checks and
 * stores it. The first error ends the pass and leaves the options unset, so a caller must test
 * them before use. When an option is repeated, the later value replaces the earlier one. Defaults
 * that depend on other options are filled in after the last word.
 */
#include "signatures/tool_options.h"

#include "core/text_utils.h"

#include <array>
#include <charconv>
#include <string_view>

namespace qor::signatures {

const char* const kToolUsage =
    "usage: qor-signatures [options]\n"
    "Writes the software signature database QORSW1.DBF and QORSW1.NDX (QORSW2 onwards when\n"
    "one file would pass the dBASE limits) from the packages dpkg (or rpm) has installed: one record\n"
    "per regular executable file (ELF or script with an execute bit) of a package under\n"
    "/bin, /sbin, /usr/bin, /usr/sbin, /usr/games, /usr/libexec, /usr/lib, /usr/local/bin,\n"
    "/usr/local/sbin and /opt.\n"
    "  --source dpkg|rpm|auto  the package manager (default auto: dpkg when ADMINDIR/status\n"
    "                    exists, else rpm -qa)\n"
    "  --outdir DIR      folder of the database (default /var/lib/qor; created when missing)\n"
    "  --admindir DIR    dpkg's admin folder (default ROOT/var/lib/dpkg)\n"
    "  --root DIR        the listed paths lie below DIR (default /)\n"
    "  --method LETTERS  PROGMETHOD of every record (default S: name and exact size)\n"
    "  --records-per-file N  at most N records in one database file\n"
    "  --quiet           no summary line\n"
    "  --help, --version\n";

namespace {

enum class Takes { Nothing, Value };

struct OptionRow {
    std::string_view name;
    Takes takes;
};

// A name must stand both here and in apply: one that is only here would be accepted and do
// nothing, and one that is only there would be refused as unknown.
constexpr std::array<OptionRow, 10> kOptions{{
    {"--source", Takes::Value},
    {"--outdir", Takes::Value},
    {"--admindir", Takes::Value},
    {"--root", Takes::Value},
    {"--method", Takes::Value},
    {"--records-per-file", Takes::Value},
    {"--quiet", Takes::Nothing},
    {"--help", Takes::Nothing},
    {"--version", Takes::Nothing},
    {"-h", Takes::Nothing},
}};

// Names must match exactly, with no abbreviations. The pointer leads into the constant table, so
// it stays valid.
const OptionRow* findOption(std::string_view name) {
    for (const OptionRow& row : kOptions)
        if (row.name == name) return &row;
    return nullptr;
}

// Expects upper case. The limit of 10 is the width of the PROGMETHOD field; a repeated letter is
// accepted.
bool validMethod(const std::string& letters) {
    if (letters.empty() || letters.size() > 10) return false;
    return letters.find_first_not_of("NSPDTGI") == std::string::npos;
}

// "/mnt/image/" becomes "/mnt/image", and "/" or "//" becomes empty. Listed paths begin with a
// slash, so root and path can then be joined as they are.
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path == "/" ? "" : path;
}

// Returns the message for a refused value, or none once the option is stored.
std::optional<std::string> apply(ToolOptions& o, std::string_view name, const std::string& value) {
    if (name == "--source") {
        if (value == "dpkg")
            o.source = PackageSource::Dpkg;
        else if (value == "rpm")
            o.source = PackageSource::Rpm;
        else if (value == "auto")
            o.source = PackageSource::Automatic;
        else
            return "--source takes dpkg, rpm or auto: " + value;
    } else if (name == "--outdir")
        o.outputDirectory = value.empty() ? "." : value;
    else if (name == "--admindir")
        o.adminDirectory = value;
    else if (name == "--root")
        o.root = withoutTrailingSlash(value);
    else if (name == "--method") {
        // Raised to upper case before the check, so "s" is as good as "S"; the message still shows
        // what was typed.
        o.method = core::upperCase(value);
        if (!validMethod(o.method)) return "--method takes 1 to 10 of the letters N S P D T G I: " + value;
    } else if (name == "--records-per-file") {
        std::int64_t n = 0;
        // The number must use up the whole text: "12x" stops at the x and is refused, as are an
        // empty value, "+5" and a number too large for 64 bits.
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (ec != std::errc{} || end != value.data() + value.size() || n <= 0)
            return "--records-per-file takes a whole number above 0: " + value;
        o.recordsPerFile = n;
    } else if (name == "--quiet")
        o.quiet = true;
    else if (name == "--help" || name == "-h")
        o.help = true;
    else if (name == "--version")
        o.version = true;
    return std::nullopt;
}

}  // namespace

ParsedOptions parseToolOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    ToolOptions o;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view word = arguments[i];
        std::string value;
        // Only the first equals sign splits the word, so "--root=/a=b" gives the value "/a=b".
        const std::size_t equals = word.find('=');
        const bool inline_value = word.starts_with("--") && equals != std::string_view::npos;
        if (inline_value) {
            // The value is copied out before the word is cut down to the name, since the cut drops
            // that part of the view.
            value = std::string(word.substr(equals + 1));
            word = word.substr(0, equals);
        }
        const OptionRow* row = findOption(word);
        if (!row) {
            parsed.error = "unknown option: " + arguments[i];
            return parsed;
        }
        // "--outdir=" counts as a value given, though empty, so the next word is not used up for
        // it.
        if (row->takes == Takes::Value && !inline_value) {
            if (i + 1 >= arguments.size()) {
                parsed.error = std::string(word) + " needs a value";
                return parsed;
            }
            // The next word is taken whatever it looks like, even one with leading dashes, and the
            // loop then passes over it.
            value = arguments[++i];
        } else if (row->takes == Takes::Nothing && inline_value) {
            parsed.error = std::string(word) + " takes no value";
            return parsed;
        }
        if (auto error = apply(o, word, value)) {
            parsed.error = *error;
            return parsed;
        }
    }
    // Done after the loop so that --root counts wherever it stands: "/mnt/image" gives
    // "/mnt/image/var/lib/dpkg". A folder given with --admindir is used as typed, without the root
    // before it.
    if (o.adminDirectory.empty()) o.adminDirectory = o.root + "/var/lib/dpkg";
    parsed.options = o;
    return parsed;
}

}  // namespace qor::signatures

/*
 * Recognises a help or version word in the first argument and builds the text that answers it. The
 * usage is a fixed head and tail around two lists generated from the command and option tables,
 * both laid out in two columns by one wrapping routine. Making the answer is separate from writing
 * it, so it can be had without a console, as when the machine could not be created.
 */
#include "app/help.h"

#include "app/command_help.h"
#include "app/command_table.h"
#include "app/option_forms.h"
#include "app/version.h"
#include "core/option_codes.h"
#include "core/option_table.h"
#include "platform/machine.h"

#include <array>
#include <string_view>

namespace qor::app {

namespace {

struct WordRow {
    std::string_view word;
    HelpWord meaning;
};

constexpr std::array<WordRow, 4> helpWords{{
    {"--help", HelpWord::Usage},
    {"-h", HelpWord::Usage},
    {"/?", HelpWord::Usage},
    {"--version", HelpWord::Version},
}};

// The options a first-time user needs, in the order the usage lists them.
constexpr std::array<int, 16> mostUsedOptions{
    opt::FILETYPE, opt::OUTDIR, opt::FILENAME, opt::APPEND, opt::OVERWRITE, opt::TIMESTAMP, opt::ID,    opt::DRIVES,
    opt::NOHW,     opt::QUIET,  opt::BATCH,    opt::ASK,    opt::NOSTATUS,  opt::ONERROR,   opt::DEBUG, opt::SAVEFILE,
};

// Both are character counts: 28 stand before a meaning, and its lines are wrapped to end by 79.
constexpr std::size_t ScreenWidth = 79;
constexpr std::size_t MeaningColumn = 28;

const char* const usageHead =
    "Usage: qor COMMAND [ARGUMENT...] [/OPTION[=VALUE]...]\n"
    "       qor --help | -h | /?      this text\n"
    "       qor --version             the program's version\n"
    "\n"
    "qor takes the inventory of this machine, one command per run: a report on\n"
    "standard output, or records in one output file when /FILETYPE is given.\n"
    "Command words and option names may be typed in any case. Options are /NAME,\n"
    "/NAME=VALUE or /NAME:VALUE (or -NAME ...) after the command word; a name may\n"
    "be the option's abbreviation.\n";

const char* const usageTail =
    "\n"
    "Options are read from, later ones winning: QOROPT; X:\\QOR\\QOR.INI on the first\n"
    "network drive that has one; QOR.INI in the current directory or along PATH;\n"
    "QOR; the command line.\n"
    "\n"
    "Environment:\n"
    "  QOROPT       switch names, set before everything else\n"
    "  QOR          options and arguments, read as on the command line\n"
    "  QORINI       NONE: no INI file; NOLAN: no network drive; <PATH: that first\n"
    "  QORMACHINE   a machine profile: inventory the simulated PC it describes\n"
    "  QORCDFILE    MOVEME and CHANGEDIR write the directory to change to in it\n"
    "\n"
    "Exit codes:\n"
    "  0            normal end, also after messages that let the run continue\n"
    "  1            fatal message, user break, out of memory, bad machine profile\n"
    "  N            the number of the message, with /ONERROR=E\n"
    "  errno        a failed read of the autorun state file\n"
    "\n"
    "Every command and option: man qor. The user guide: /usr/share/doc/qor/guide.md.\n";

// One entry of a list: the words, then the meaning from its column on, wrapped at the
// screen width; words too long for their column put the meaning on the next line.
std::string entry(const std::string& words, std::string_view meaning) {
    std::string text = "  " + words;
    std::size_t column = text.size();
    // At least one space must fit before the meaning. Words of 25 characters end at column 27 and
    // share the line with it; with 26 the line is broken and the meaning starts below.
    if (column + 1 > MeaningColumn) {
        text += "\n";
        column = 0;
    }
    std::size_t start = 0;
    while (start < meaning.size()) {
        std::size_t end = meaning.find(' ', start);
        if (end == std::string_view::npos) end = meaning.size();
        const std::string_view word = meaning.substr(start, end - start);
        // A break comes only after a word of the meaning, so the first one stays on its line
        // however long it is. At column 74 a word of 4 letters ends at 79 and stays; one of 5 goes
        // to the next line.
        if (column > MeaningColumn && column + 1 + word.size() > ScreenWidth) {
            text += "\n";
            column = 0;
        }
        // True at the start of a line and after words shorter than their column: pad up to the
        // meaning. Otherwise one space parts two words.
        if (column < MeaningColumn) {
            text.append(MeaningColumn - column, ' ');
            column = MeaningColumn;
        } else {
            text += ' ';
            ++column;
        }
        text += word;
        column += word.size();
        // After the last word this passes the end of the text, which stops the loop.
        start = end + 1;
    }
    return text + "\n";
}

std::string commandLines() {
    std::string text = "\nCommands (word, alias):\n";
    for (const CommandHelp& help : commandHelp()) {
        std::string words = help.name;
        const CommandRow* row = findCommand(help.name);
        // The alias is compared as text, since two char pointers would compare addresses. ASK,
        // whose alias is its name, is listed once; DISKSPACE appears as "DISKSPACE, DS".
        if (row && *row->alias && std::string_view(row->alias) != help.name) words += std::string(", ") + row->alias;
        if (*help.arguments) words += std::string(" ") + help.arguments;
        text += entry(words, help.meaning);
    }
    return text;
}

const core::OptionDef* optionOf(int code) {
    for (const core::OptionDef& option : core::optionDefinitions())
        if (option.code == code) return &option;
    return nullptr;
}

std::string optionLines() {
    std::string text = "\nMost used options (abbreviation):\n";
    for (int code : mostUsedOptions) {
        const core::OptionDef* option = optionOf(code);
        // A code without a definition is left out of the list.
        if (!option) continue;
        std::string form = optionForm(*option);
        if (hasOwnAbbreviation(*option)) form += std::string(" (") + option->abbreviation + ")";
        text += entry(form, option->meaning);
    }
    return text;
}

}  // namespace

// Only the first argument counts and it must match exactly: "FILES --help" and "--HELP" both give
// None.
HelpWord helpWordOf(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return HelpWord::None;
    for (const WordRow& row : helpWords)
        if (arguments.front() == row.word) return row.meaning;
    return HelpWord::None;
}

// The two lists are read from the tables at each call; head and tail are literal text, to be kept
// in step by hand.
std::string usageText() { return usageHead + commandLines() + optionLines() + usageTail; }

std::string versionText() { return std::string("qor ") + ProgramVersion + "\nbuild " + buildVersion() + "\n"; }

std::optional<std::string> helpAnswer(const std::vector<std::string>& arguments) {
    switch (helpWordOf(arguments)) {
        case HelpWord::Usage: return usageText();
        case HelpWord::Version: return versionText();
        case HelpWord::None: break;
    }
    return std::nullopt;
}

bool answerHelpWord(platform::Console& console, const std::vector<std::string>& arguments) {
    const std::optional<std::string> answer = helpAnswer(arguments);
    if (answer) console.out(*answer);
    return answer.has_value();
}

}  // namespace qor::app

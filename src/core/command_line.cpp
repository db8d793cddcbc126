// Command-line parsing: user-defined command expansion, the command word, file arguments
// and options.
#include "core/command_line.h"

#include "core/connection_secret.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "core/trace.h"
#include "core/user_commands.h"
#include "platform/host_defaults.h"

#include <algorithm>
#include <optional>

namespace qor::core {

namespace {

// Option names that stand for FILETYPE with themselves as the value: /DBASE is
// /FILETYPE=DBASE.
constexpr std::string_view kFileTypeShortcuts[] = {"DBASE",   "LOTUS", "ASCII",  "BATCHFILE",
                                                   "PARADOX", "JSONL", "SQLITE", "PGSQL"};

void showCommandLine(Run& run, const std::string& line) {
    const auto user = run.machine.dos().getEnv("QORUSER");
    if (user && user->find("SHOWCMD") == std::string::npos) showLine(run, "Command Line: ", maskPasswords(line));
}

bool isShortcut(std::string_view name) {
    for (std::string_view shortcut : kFileTypeShortcuts)
        if (name == shortcut) return true;
    return false;
}

void addFileSpec(Run& run, const std::string& word) {
    const int count = fileSpecCount(run);
    if (count >= MaxFileSpecs) {
        report(run, msg::TooManyArguments);
        return;
    }
    run.fileSpecs[static_cast<std::size_t>(count)] = word;  // 0 to 19 here
}

void setOptionWord(Run& run, std::string_view body) {
    std::size_t separator = body.find('=');
    if (separator == std::string_view::npos) separator = body.find(':');
    std::string_view name = body.substr(0, separator);
    std::string_view value = separator == std::string_view::npos ? std::string_view{} : body.substr(separator + 1);
    if (isShortcut(name)) {
        value = name;
        name = "FILETYPE";
    }
    setOptionByName(run, name, value);
}

// The option name of an option word (what follows its "/"), as the setting rules read it.
std::string_view optionNameOf(std::string_view body) {
    std::size_t separator = body.find('=');
    if (separator == std::string_view::npos) separator = body.find(':');
    std::string_view name = body.substr(0, separator);
    if (!name.empty() && name.back() == '^') name.remove_suffix(1);
    return name;
}

// The option word as setting reads it: upper case, except the value of an option that keeps
// the case it was typed in (a connection string, a host folder).
std::string caseKept(const Run& run, std::string_view typed, const std::string& upper) {
    std::size_t separator = upper.find('=');
    if (separator == std::string::npos) separator = upper.find(':');
    if (separator == std::string::npos || typed.size() != upper.size()) return upper;
    if (!keepsCase(run, optionNameOf(std::string_view(upper).substr(1)))) return upper;
    return upper.substr(0, separator + 1) + std::string(typed.substr(separator + 1));
}

bool namesOption(const Run& run, std::string_view body) {
    const std::string_view name = optionNameOf(body);
    return isShortcut(name) || name == "OVERRIDE" || name == "OVR" || name == "COMMAND" || name == "CMD" ||
           run.options.find(name) >= 0;
}

// A word written "/..." that is no option but an existing absolute host path ("/usr/share/doc")
// is a file argument on the host: its DOS path.
std::optional<std::string> hostPathArgument(Run& run, std::string_view word, const std::string& upper) {
    if (upper[0] != '/' || namesOption(run, std::string_view(upper).substr(1))) return std::nullopt;
    return run.machine.hostDefaults().pathArgument(std::string(word));
}

// The expansion followed by the remaining words of the line; none after message 62.
std::optional<std::string> expandedLine(Run& run, const std::string& expansion, const std::vector<std::string>& words) {
    std::string line = expansion;
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i].size() + line.size() + 2 > CommandLineLimit) {
            report(run, msg::BufferTooSmall, "(COMMAND LINE)");
            return std::nullopt;
        }
        line += ' ';
        line += words[i];
    }
    return line;
}

}  // namespace

std::vector<std::string> splitWords(std::string_view text, std::string_view separators) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = text.find_first_not_of(separators, i);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(text.find_first_of(separators, start), text.size());
        words.emplace_back(text.substr(start, end - start));
        i = end;
    }
    return words;
}

int fileSpecCount(const Run& run) {
    std::size_t count = 0;
    while (count < run.fileSpecs.size() && !run.fileSpecs[count].empty()) ++count;
    return static_cast<int>(count);  // at most the 20 slots
}

void processArgument(Run& run, std::string_view word) {
    const std::string upper = upperCase(word);
    if (upper.empty()) return;
    if (upper[0] != '/' && upper[0] != '-') {
        addFileSpec(run, upper);
        return;
    }
    if (const std::optional<std::string> path = hostPathArgument(run, word, upper)) {
        addFileSpec(run, *path);
        return;
    }
    setOptionWord(run, caseKept(run, word, upper).substr(1));
}

bool parseCommandLine(Run& run, const std::string& text) {
    return withCheckpoints(run, "opt", 300, [&] {
        const std::string line = upperCase(text);
        showCommandLine(run, line);
        const std::vector<std::string> words = splitWords(line);
        // The words as typed: a host path keeps its case until it is known to be no option.
        const std::vector<std::string> typed = splitWords(text);
        const std::string commandWord = words.empty() ? std::string() : words.front();

        if (const UserCommand* command = words.empty() ? nullptr : findUserCommand(run, commandWord)) {
            if (!command->expansion) return false;
            if (run.userCommands.expansions >= MaxExpansions) {
                report(run, msg::TooManyNestedCommands);
                return false;
            }
            ++run.userCommands.expansions;
            const std::optional<std::string> expanded = expandedLine(run, *command->expansion, words);
            if (!expanded) return false;
            return parseCommandLine(run, *expanded);
        }

        for (std::size_t i = 1; i < typed.size(); ++i) processArgument(run, typed[i]);
        if (!run.commandWord.empty()) dropTextCopy(run, run.commandWord);
        run.commandWord = keptTextCopy(run, commandWord);
        return true;
    });
}

}  // namespace qor::core

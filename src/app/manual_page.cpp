/*
 * Writes the command, STATUS type and option lists of the manual page as roff text and puts them
 * into a page between marker lines. Each entry function turns one table row into a tagged
 * paragraph, the list functions join these in table order, and the lists are then replaced one
 * after the other, each pass working on the page the last one returned.
 */
#include "app/manual_page.h"

#include "app/command_help.h"
#include "app/command_table.h"
#include "app/option_forms.h"
#include "core/option_table.h"
#include "status/request_types.h"

#include <string_view>

namespace qor::app {

namespace {

// Text of a roff line: backslashes are escaped, and a line that would begin with a control
// character starts with a zero-width character instead.
std::string roffText(std::string_view text) {
    std::string out;
    for (char c : text) {
        // In roff \e prints a backslash, so C:\QOR is written C:\eQOR.
        if (c == '\\')
            out += "\\e";
        else
            out += c;
    }
    // Only the first character is guarded, so the text must be a single line.
    if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
    return out;
}

// The text is escaped before the font codes are added, else their backslashes would be escaped
// too.
std::string bold(std::string_view text) { return "\\fB" + roffText(text) + "\\fP"; }
std::string italic(std::string_view text) { return "\\fI" + roffText(text) + "\\fP"; }

std::string kindText(const core::OptionDef& option) {
    std::string kind = option.kind;
    if (option.flags & core::optflag::Ranged)
        kind += " " + std::to_string(option.smallest) + " to " + std::to_string(option.largest);
    if (option.flags & core::optflag::NoLock) kind += ", cannot be locked";
    return kind;
}

std::string optionEntry(const core::OptionDef& option) {
    std::string tag = bold(std::string("/") + option.name) + italic(valueForm(option));
    if (hasOwnAbbreviation(option)) tag += ", " + bold(std::string("/") + option.abbreviation);
    // The line after .TP is the tag and what follows is its indented text, so the tag must stay on
    // one line.
    return ".TP\n" + tag + "\n" + roffText(kindText(option) + ": " + option.meaning) + "\n";
}

std::string commandEntry(const CommandHelp& help) {
    std::string tag = bold(help.name);
    const CommandRow* row = findCommand(help.name);
    if (row && *row->alias && std::string_view(row->alias) != help.name) tag += ", " + bold(row->alias);
    if (*help.arguments) tag += " " + italic(help.arguments);
    return ".TP\n" + tag + "\n" + roffText(help.meaning) + "\n";
}

std::string requestTypeEntry(const status::RequestType& type) {
    return ".TP\n" + bold(type.name) + ", " + bold(std::string(1, type.abbreviation)) + "\n" +
           roffText(type.description) + "\n";
}

// Replaces what stands between the BEGIN and END marker lines of the list.
std::string replaceList(const std::string& page, std::string_view list, const std::string& body) {
    // The markers are roff comments, so they do not show in the formatted page.
    const std::string begin = ".\\\" BEGIN GENERATED " + std::string(list) + "\n";
    const std::string end = ".\\\" END GENERATED " + std::string(list) + "\n";
    const std::size_t from = page.find(begin);
    if (from == std::string::npos) return page;
    const std::size_t bodyStart = from + begin.size();
    // The end marker is looked for after the begin marker; when either is absent the page comes
    // back unchanged.
    const std::size_t to = page.find(end, bodyStart);
    if (to == std::string::npos) return page;
    // Both markers stay in place, so the result can be filled again with newer lists.
    return page.substr(0, bodyStart) + body + page.substr(to);
}

}  // namespace

std::string manualCommandList() {
    std::string text;
    for (const CommandHelp& help : commandHelp()) text += commandEntry(help);
    return text;
}

std::string manualOptionList() {
    std::string text;
    for (const core::OptionDef& option : core::optionDefinitions()) text += optionEntry(option);
    return text;
}

std::string manualStatusTypeList() {
    std::string text;
    for (const status::RequestType& type : status::requestTypes()) text += requestTypeEntry(type);
    return text;
}

std::string withGeneratedLists(const std::string& page) {
    std::string out = replaceList(page, "COMMANDS", manualCommandList());
    out = replaceList(out, "STATUS TYPES", manualStatusTypeList());
    return replaceList(out, "OPTIONS", manualOptionList());
}

}  // namespace qor::app

// The list of user-defined commands: at most 30 per run, searched from its start.
#include "core/user_commands.h"

#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "core/trace.h"

namespace qor::core {

namespace {

// "LS  dir /w" gives the name "LS" and the expansion "dir /w". Since the text is trimmed first,
// blanks after a lone name do not produce an empty expansion.
UserCommand parseDefinition(Run& run, std::string_view text) {
    text = trimSpace(text);
    const std::size_t blank = text.find_first_of(" \t");
    if (blank == std::string_view::npos) return {CountedText(run, text), std::nullopt};
    return {CountedText(run, text.substr(0, blank)), CountedText(run, trimSpace(text.substr(blank)))};
}

}  // namespace

void defineUserCommand(Run& run, std::string_view text) {
    return withCheckpoints(run, "opt", 400, [&] {
        auto& commands = run.userCommands.commands;
        if (commands.size() >= MaxUserCommands) {
            report(run, msg::TooManyUserCommands);
            // This leaves only the lambda, so the exit checkpoint still runs.
            return;
        }
        commands.push_back(parseDefinition(run, text));
    });
}

// Duplicates are not refused when defined: a second definition of a name takes one of the 30
// places, but the earlier one is found.
const UserCommand* findUserCommand(const Run& run, std::string_view word) {
    for (const UserCommand& command : run.userCommands.commands)
        if (namesMatch(command.name, word)) return &command;
    return nullptr;
}

}  // namespace qor::core

// User-defined commands: named expansions defined by the COMMAND option and put in place
// of the command word by the command-line parser.
#pragma once

#include "core/memory.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {
struct Run;
}

namespace qor::core {

inline constexpr std::size_t MaxUserCommands = 30;

struct UserCommand {
    CountedText name;
    std::optional<CountedText> expansion;  // none: the definition had no text after the name
};

// Definitions in the order they were made, and the count of expansions made this run.
struct UserCommandState {
    explicit UserCommandState(Run& run) : commands(run) {}
    CountedVector<UserCommand> commands;
    int expansions = 0;
};

// "NAME TEXT": NAME expands to TEXT. A 31st definition reports message 58 and is ignored.
void defineUserCommand(Run& run, std::string_view text);
// The first definition whose name equals the word (ASCII case ignored), or null.
const UserCommand* findUserCommand(const Run& run, std::string_view word);

}  // namespace qor::core

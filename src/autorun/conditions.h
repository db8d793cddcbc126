// The autorun conditions and the AUTORUN value that selects them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qor::autorun {

enum class Condition { Cmos, Bios, Space, Main, Dirs, Days, Ids };

struct ConditionRow {
    Condition condition;
    const char* word;
    char letter;
};

// The seven rows in table order (C, B, S, M, D, Y, I).
std::span<const ConditionRow> conditionTable();
// Every letter of the table, in table order: the conditions tested without AUTORUN.
std::string allConditionLetters();

inline constexpr std::size_t MaxTokens = 20;
inline constexpr std::size_t TokenLength = 5;

// The AUTORUN value split at commas, blanks and tabs, each token cut to 5 characters, at
// most 20 tokens.
std::vector<std::string> autorunTokens(std::string_view value);
// The letters the tokens select: for each token, each condition whose word it is or whose
// letter alone it is.
std::string selectedConditions(const std::vector<std::string>& tokens);

bool hasCondition(const std::string& letters, Condition condition);

}  // namespace qor::autorun

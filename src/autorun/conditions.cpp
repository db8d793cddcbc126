/*
 * Turns the AUTORUN value into condition letters and tests for them. autorunTokens splits the
 * value, selectedConditions matches the tokens against the table, and hasCondition searches the
 * resulting letters.
 */
#include "autorun/conditions.h"

#include <array>

namespace qor::autorun {

namespace {

// Letters must stay unique, since hasCondition identifies a condition by letter alone; words must
// fit in TokenLength, or the cut token could not match.
constexpr std::array<ConditionRow, 7> kConditions{{
    {Condition::Cmos, "CMOS", 'C'},
    {Condition::Bios, "BIOS", 'B'},
    {Condition::Space, "SPACE", 'S'},
    {Condition::Main, "MAIN", 'M'},
    {Condition::Dirs, "DIRS", 'D'},
    {Condition::Days, "DAYS", 'Y'},
    {Condition::Ids, "IDS", 'I'},
}};

constexpr std::string_view kSeparators = ", \t";

}  // namespace

std::span<const ConditionRow> conditionTable() { return kConditions; }

std::string allConditionLetters() {
    std::string letters;
    for (const ConditionRow& row : kConditions) letters += row.letter;
    return letters;
}

std::vector<std::string> autorunTokens(std::string_view value) {
    std::vector<std::string> tokens;
    std::size_t pos = 0;
    while (tokens.size() < MaxTokens) {
        pos = value.find_first_not_of(kSeparators, pos);
        if (pos == std::string_view::npos) break;
        std::size_t end = value.find_first_of(kSeparators, pos);
        if (end == std::string_view::npos) end = value.size();
        // The cut drops the rest of the word, as the search resumes at its end: "BIOS,DIRECTORY"
        // gives "BIOS" and "DIREC", and the second selects nothing.
        tokens.emplace_back(value.substr(pos, std::min(end - pos, TokenLength)));
        pos = end;
    }
    return tokens;
}

// Matching is exact, including case. Repeats are kept, so "CMOS" and "C" give "CC", which
// hasCondition treats like "C".
std::string selectedConditions(const std::vector<std::string>& tokens) {
    std::string letters;
    for (const std::string& token : tokens)
        for (const ConditionRow& row : kConditions)
            if (token == row.word || token == std::string(1, row.letter)) letters += row.letter;
    return letters;
}

bool hasCondition(const std::string& letters, Condition condition) {
    for (const ConditionRow& row : kConditions)
        if (row.condition == condition) return letters.find(row.letter) != std::string::npos;
    return false;
}

}  // namespace qor::autorun

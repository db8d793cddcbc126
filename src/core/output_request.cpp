/*
 * Translates between FILETYPE words and output types through one constant table, which the three
 * functions scan from the top, so a row's position decides which one answers first.
 */
#include "core/output_request.h"

#include <array>

namespace qor::core {

namespace {

struct TypeRow {
    const char* word;
    OutputType type;
    const char* extension;
};

// FILETYPE words; BATCHFILE is the word the /BATCHFILE shortcut gives.
constexpr std::array<TypeRow, 8> typeRows = {{
    {"DBASE", OutputType::Dbase, "DBF"},
    {"ASCII", OutputType::Delimited, "ASC"},
    {"LOTUS", OutputType::Worksheet, "WK1"},
    {"BATCH", OutputType::Batch, "BAT"},
    {"BATCHFILE", OutputType::Batch, "BAT"},
    {"JSONL", OutputType::JsonLines, "JSL"},
    {"SQLITE", OutputType::Sqlite, "DB"},
    {"PGSQL", OutputType::Postgres, ""},  // a database: no file of its own
}};

}  // namespace

std::optional<OutputType> outputTypeOf(std::string_view filetypeWord) {
    for (const TypeRow& row : typeRows)
        if (filetypeWord == row.word) return row.type;
    return std::nullopt;
}

// The blank goes in front of each word but the first, so the list has none at either end.
std::string fileTypeWords() {
    std::string words;
    for (const TypeRow& row : typeRows) words += std::string(words.empty() ? "" : " ") + row.word;
    return words;
}

std::string_view fileTypeExtension(OutputType type) {
    // Batch has two rows, both with BAT, so the first match will do.
    for (const TypeRow& row : typeRows)
        if (row.type == type) return row.extension;
    return {};
}

}  // namespace qor::core

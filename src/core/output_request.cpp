#include "core/output_request.h"

#include <array>

namespace qor::core {

namespace {

struct TypeRow {
    const char* word;
    int type;
    const char* extension;
};

// FILETYPE words; BATCHFILE is the word the /BATCHFILE shortcut gives.
constexpr std::array<TypeRow, 7> typeRows = {{
    {"DBASE", TypeDbase, "DBF"},
    {"ASCII", TypeDelimited, "ASC"},
    {"LOTUS", TypeWorksheet, "WK1"},
    {"BATCH", TypeBatch, "BAT"},
    {"BATCHFILE", TypeBatch, "BAT"},
    {"JSONL", TypeJsonLines, "JSL"},
    {"SQLITE", TypeSqlite, "DB"},
}};

}  // namespace

std::optional<int> outputTypeOf(std::string_view filetypeWord) {
    for (const TypeRow& row : typeRows)
        if (filetypeWord == row.word) return row.type;
    return std::nullopt;
}

std::string fileTypeWords() {
    std::string words;
    for (const TypeRow& row : typeRows) words += std::string(words.empty() ? "" : " ") + row.word;
    return words;
}

std::string_view fileTypeExtension(int type) {
    for (const TypeRow& row : typeRows)
        if (row.type == type) return row.extension;
    return {};
}

}  // namespace qor::core

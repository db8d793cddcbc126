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
    {"SQLITE", TypeSqlite, "DB"},
    {"PGSQL", TypePostgres, ""},  // a database: no file of its own
}};

}  // namespace

std::optional<int> outputTypeOf(std::string_view filetypeWord) {
    for (const TypeRow& row : typeRows)
        if (filetypeWord == row.word) return row.type;
    return std::nullopt;
}

std::string_view fileTypeExtension(int type) {
    for (const TypeRow& row : typeRows)
        if (row.type == type) return row.extension;
    return {};
}

std::vector<std::string_view> fileTypeWords() {
    std::vector<std::string_view> words;
    for (const TypeRow& row : typeRows) words.push_back(row.word);
    return words;
}

}  // namespace qor::core

// What the options and the dispatcher tell the output layer, and what every layer may ask of
// it: the output type chosen, the dataset kind of the command, whether an output file is
// open and where. The output layer keeps the rest of its state to itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::core {

// Output types; 0 while no FILETYPE word chose one.
enum OutputType : int {
    TypeNone = 0,
    TypeDbase = 1,
    TypeParadox = 2,
    TypeDelimited = 3,
    TypeWorksheet = 4,
    TypeBatch = 5,
    TypeSqlite = 7,
    TypePostgres = 8,
};

// The output type a FILETYPE word chooses, compared exactly (option values are already upper
// case; BATCHFILE is BATCH); none for any other word, PARADOX included, since no writer makes
// that format.
std::optional<int> outputTypeOf(std::string_view filetypeWord);

// The extension of an output type's FILETYPE word ("DBF", "ASC", "WK1", "BAT"); empty for a
// type without one.
std::string_view fileTypeExtension(int type);

// Every FILETYPE word a writer answers to, in table order (for the shell completion).
std::vector<std::string_view> fileTypeWords();

struct OutputRequest {
    int state = 0;             // 0 no output file, 1 open, 2 finished
    bool open = false;         // output open flag
    bool requested = false;    // an output file type was chosen
    int type = 0;              // 1 dBASE, 2 Paradox, 3 delimited text, 4 worksheet, 5 batch, 8 PostgreSQL
    int kind = 0;              // dataset kind of the current command
    std::string path;          // current output path
    std::string batchTemplate; // batch line template

    // Set by the file listing just before it writes a record: the full DOS path of the file
    // it reports. The batch writer puts it into its line template.
    std::string currentFilePath;
};

}  // namespace qor::core

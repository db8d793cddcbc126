// What the options and the dispatcher tell the output layer, and what every layer may ask of
// it: the output type chosen, the dataset kind of the command, whether an output file is
// open and where. The output layer keeps the rest of its state to itself.
#pragma once

#include "core/dataset_kind.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::core {

// Output types; None while no FILETYPE word chose one. The numbers are the types' codes.
enum class OutputType : int {
    None = 0,
    Dbase = 1,
    Paradox = 2,
    Delimited = 3,
    Worksheet = 4,
    Batch = 5,
    JsonLines = 6,
    Sqlite = 7,
    Postgres = 8,
};

// The output of the current command: none opened yet, a file open (an abnormal end takes it
// back), or finished.
enum class OutputState { None, Open, Finished };

// The output type a FILETYPE word chooses, compared exactly (option values are already upper
// case; BATCHFILE is BATCH); none for any other word, PARADOX included, since no writer makes
// that format.
std::optional<OutputType> outputTypeOf(std::string_view filetypeWord);

// The FILETYPE words that choose a writer, in table order, separated by blanks.
std::string fileTypeWords();

// The extension of an output type's FILETYPE word ("DBF", "ASC", "WK1", "BAT"); empty for a
// type without one.
std::string_view fileTypeExtension(OutputType type);

struct OutputRequest {
    OutputState state = OutputState::None;
    bool requested = false;  // an output file type was chosen
    OutputType type = OutputType::None;
    DatasetKind kind = DatasetKind::None;  // of the current command
    std::string path;                      // current output path

    bool isOpen() const { return state == OutputState::Open; }
};

}  // namespace qor::core

// The command table: the 22 command words, their short names, handlers and the dataset kind
// each writes when output is requested; and the dispatcher that runs one of them.
#pragma once

#include "core/dataset_kind.h"

#include <span>
#include <string_view>

namespace qor {
struct Run;
}

namespace qor::app {

using CommandHandler = bool (*)(Run&);

struct CommandRow {
    const char* name;
    const char* alias;  // a second word for the command; "" when none
    CommandHandler handler;
    core::DatasetKind datasetKind;  // None: the command writes no dataset
    const char* arguments;          // what may follow the word in --help and the manual, "" when nothing
    const char* meaning;            // its one line there
    // The short name other parts use in file names and reports, when it is not the alias
    // (AUTO, alias AU, is a status run: ST).
    const char* shortName = nullptr;

    std::string_view shortNameText() const { return shortName ? shortName : alias; }
};

// The rows in their fixed order.
std::span<const CommandRow> commandTable();

// The first row whose name or alias is the word (exact: command words are upper case), or null.
const CommandRow* findCommand(std::string_view word);

// The per-command state of a row: short name, status run flag (short name ST), output path
// and state cleared, dataset kind (9 for every command with batch output).
void enterCommand(Run& run, const CommandRow& row);

// Whether the dispatcher opens the output file before the handler: the command writes a
// dataset, output was requested, and neither an AUTO run nor ASK opens it later itself.
bool dispatcherOpensOutput(const Run& run);

// Runs the handler of the run's command word with its per-command state (short name,
// status run flag, dataset kind, output file opened when requested). A word that matches
// no row reports message 11, which ends the run.
void dispatchCommand(Run& run);

}  // namespace qor::app

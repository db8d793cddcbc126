// The record-writing interface: capture code fills the current record of the run's one
// output dataset position by position and hands it over; the writers do the rest.
#pragma once

#include "core/dataset_kind.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qor {
struct Run;
}

namespace qor::output {

struct RecordBuffer;

bool openbasedata(Run& run);  // field list of the current kind, then the output file
bool addbasefield(Run& run, std::string_view name, char type, int width, int decimals);
bool addbasekind(Run& run, core::DatasetKind kind);
bool addbasedata(Run& run, int position, std::string_view text);  // C and D fields
bool addbasedata(Run& run, int position, std::int64_t number);    // N fields
bool addbasetyped(Run& run, char type, int position, std::string_view text, std::int64_t number);
bool writebaserec(Run& run);

// The values of one record put in one after another, as addbasedata puts them: the record
// buffer and the stamp fields before position 0 are looked up once for all of them rather
// than at every value (a walk puts a files record's values for every file). Made after the
// output is opened, used before the record is written.
class RecordFill {
public:
    explicit RecordFill(Run& run);
    bool text(int position, std::string_view text);  // C and D fields
    bool number(int position, std::int64_t number);  // N fields

private:
    Run& run_;
    RecordBuffer* record_;
    std::size_t stamps_;
};

// What the chosen output type takes of a record that reports a file: its fields (addbasedata)
// and the file's full DOS path (addbasepath). A batch file takes the path only, one command
// line per file; the other types the fields only.
bool takesFields(const Run& run);
bool takesPaths(const Run& run);
void addbasepath(Run& run, std::string_view path);

// The dataset kind a command's row names, as the chosen output type takes it: a batch file
// is one dataset of its own whatever the command.
core::DatasetKind datasetKindOf(const Run& run, core::DatasetKind commandKind);

// How the output is finished: after the command, or by the exit handler of a run that ends
// before its output was finished. The file of an abnormal end is about to be deleted or
// taken back, so neither the archive nor the viewer command is run on it.
enum class Finish { Normal, AbnormalEnd };
bool closebasedata(Run& run, Finish how = Finish::Normal);

}  // namespace qor::output

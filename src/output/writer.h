// One writer per output file format, behind one interface: the lifecycle opens it with the
// dataset's field list, hands it every record and closes it.
#pragma once

#include "core/dataset_kind.h"
#include "core/output_request.h"
#include "output/record_buffer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qor {
struct Run;
}

namespace qor::output {

struct WriterOpen {
    std::string path;     // full DOS path, upper case
    bool append = false;  // extend the existing file
    bool host = false;    // the machine is this Linux host: texts are its own bytes
};

class Writer {
public:
    virtual ~Writer() = default;
    // Asked before the file rules touch the file at `path` (made, emptied or shared): false
    // when this writer cannot write at all, the file then left as it was; the writer has
    // reported why (a library it loads that cannot be loaded).
    virtual bool canWrite(Run&, const std::string& path) {
        (void)path;
        return true;
    }
    // False when the file cannot be opened; the writer reports what its format needs
    // reported, the lifecycle the rest.
    virtual bool open(Run& run, const WriterOpen& request, const RecordBuffer& record) = 0;
    // Writes the current record as the record number-th of the file. False when the record
    // is refused and does not count (the file takes no more records); a write that fails
    // ends the run through endOnWriteFailure.
    virtual bool write(Run& run, const RecordBuffer& record, std::uint32_t recordNumber) = 0;
    // Finishes the file; an appending writer copies its staged records in here. False when
    // the file could not be written completely: the writer has reported it and left the file
    // as it was before the run's records (the run then ends abnormally).
    virtual bool close(Run& run) = 0;
    // Forgets the records not yet in the file, so that close() writes none of them.
    virtual void discardPending(Run&) {}
    // The bytes of an empty file of this format for the record's fields (a header; nothing
    // for a text file): the first of many runs appending to a file that does not exist yet
    // puts it in place, and every run then appends to it. None: the format is never shared.
    virtual std::optional<std::string> emptyForm(Run&, const std::string& path, const RecordBuffer&) {
        (void)path;
        return std::nullopt;
    }
    // Whether the records should name the host file they describe (record.hostPath and
    // record.longName): only writers of formats beyond the DOS ones, on the host.
    virtual bool carriesHostNames() const { return false; }
    // Where the records go when that is no file (a database table): the file rules, the
    // existing-file rule and the take-back of an abnormal end then do not apply. None: a file.
    virtual std::optional<std::string> target(Run&) { return std::nullopt; }
    // Whether `existing` is what a first run killed while making the file of `form` left: 0
    // bytes, or the first bytes of that form. Such a file is replaced by the empty form.
    virtual bool isLeftover(const std::string& existing, const std::string& form) const {
        return existing.size() < form.size() && form.compare(0, existing.size(), existing) == 0;
    }
};

std::unique_ptr<Writer> makeDbaseWriter();
std::unique_ptr<Writer> makeDelimitedWriter();
std::unique_ptr<Writer> makeBatchWriter();
std::unique_ptr<Writer> makeWorksheetWriter();
std::unique_ptr<Writer> makeJsonLinesWriter();
std::unique_ptr<Writer> makeSqliteWriter();
std::unique_ptr<Writer> makePostgresWriter();

// One row per output type that has a writer: how to make the writer, and what the type's
// file takes of each record. The rest of the program asks these questions through
// dataset.h (takesFields, takesPaths) and never names a type.
struct OutputTypeRow {
    core::OutputType type;
    std::unique_ptr<Writer> (*make)();
    bool takesFields = true;  // the record's fields (a batch file takes none)
    bool takesPaths = false;  // the full DOS path of the file a record reports
    bool appends = true;      // APPEND extends the file (a batch file is always made anew)
    // A dataset of its own, whatever the command (the batch file), or None: the command's.
    core::DatasetKind ownKind = core::DatasetKind::None;
};

// The row of an output type; null for a type that has no writer.
const OutputTypeRow* outputTypeRow(core::OutputType type);

// The writer of an output type; null for a type that has none.
std::unique_ptr<Writer> makeWriter(core::OutputType outputType);

}  // namespace qor::output

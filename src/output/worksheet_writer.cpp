// The worksheet writer: field names on row 0, a ruling line on row 1, one row per record.
// Extending a sheet that already holds cells goes on below its last row, so the records of
// earlier runs stay visible (cells written again at their positions would hide them).
#include "core/messages.h"
#include "core/run.h"
#include "output/output_lifecycle.h"
#include "output/worksheet.h"
#include "platform/file.h"
#include "output/writer.h"

namespace qor::output {
namespace {

class WorksheetWriter : public Writer {
public:
    bool open(Run& run, const WriterOpen& request, const RecordBuffer& record) override {
        handle_ = wks::WKSOPEN(run.machine.files(), request.append ? request.path : "", request.path);
        if (!handle_) {
            core::report(run, 20, request.path, std::to_string(run.machine.files().lastError()));
            return false;
        }
        extendedFrom_ = request.append ? handle_->file->tell() : -1;
        if (request.append && handle_->highestRow >= 0) {
            firstRow_ = handle_->highestRow + 1;
            return true;
        }
        for (std::size_t i = 0; i < record.fields.size(); ++i)
            wks::WKSLABEL(*handle_, wks::DefaultFormat, static_cast<int>(i), 0, record.fields[i].name);
        for (std::size_t i = 0; i < record.fields.size(); ++i)
            wks::WKSLABEL(*handle_, wks::DefaultFormat, static_cast<int>(i), 1, "\\-");
        return true;
    }

    // Record n goes on row n + 1 of a new sheet, or n rows below the old cells of an extended
    // one. A record past the sheet's last row is refused and said once, rather than written
    // where no worksheet program shows it.
    bool write(Run&, const RecordBuffer& record, std::uint32_t recordNumber) override {
        const std::uint64_t row = std::uint64_t{recordNumber} - 1 + std::uint64_t(firstRow_);
        if (row >= static_cast<std::uint64_t>(handle_->rowLimit())) {
            if (!full_) wks::showError(handle_.get(), wks::ErrorRowOutOfRange);
            full_ = true;
            return false;
        }
        for (std::size_t i = 0; i < record.fields.size(); ++i) {
            const int column = static_cast<int>(i);
            if (record.marks[i] == 'N')
                wks::WKSNUMBER(*handle_, wks::DefaultFormat, column, static_cast<int>(row),
                               static_cast<double>(record.numbers[i]));
            else if (record.hasValue(i))
                wks::WKSLABEL(*handle_, wks::DefaultFormat, column, static_cast<int>(row), record.texts[i]);
        }
        return true;
    }

    // What this run added to an extended sheet runs from its old end-of-file record up to
    // the new one.
    bool close(Run& run) override {
        if (!handle_) return true;
        if (extendedFrom_ >= 0 && handle_->file) {
            const std::int64_t end = handle_->file->tell();
            if (end > extendedFrom_) noteAppended(run, extendedFrom_, end);
        }
        return wks::WKSCLOSE(*handle_) == 0;
    }

private:
    std::unique_ptr<wks::Handle> handle_;
    bool full_ = false;
    int firstRow_ = 2;  // the row of the first record
    std::int64_t extendedFrom_ = -1;
};

}  // namespace

std::unique_ptr<Writer> makeWorksheetWriter() { return std::make_unique<WorksheetWriter>(); }

}  // namespace qor::output

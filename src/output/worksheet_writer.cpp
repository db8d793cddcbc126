// The worksheet writer: field names on row 0, a ruling line on row 1, one row per record.
// Extending a sheet that already holds cells goes on below its last row, so the records of
// earlier runs stay visible (cells written again at their positions would hide them). The
// cells of an extension collect in a staging file and reach the sheet at the close, all at
// once, under a lock held only for that copy.
#include "core/messages.h"
#include "core/run.h"
#include "output/output_lifecycle.h"
#include "output/worksheet.h"
#include "platform/file.h"
#include "platform/machine.h"
#include "output/writer.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace qor::output {
namespace {

std::string withReason(const std::string& path, const std::string& what, int error) {
    return path + ": " + what + " (" + std::strerror(error) + ")";
}

class WorksheetWriter : public Writer {
public:
    bool open(Run& run, const WriterOpen& request, const RecordBuffer& record) override {
        path_ = request.path;
        // A new sheet takes the place of the old file: a link there is refused, not replaced.
        const auto host = run.machine.files().hostPath(request.path);
        if (!request.append && host && platform::refusedNameAt(*host)) endOnRefusedName(run, request.path);
        handle_ = wks::WKSOPEN(run.machine.files(), request.append ? request.path : "", request.path, lockWait(run));
        if (!handle_) {
            const int error = errno;
            if (platform::isRefusedName(error)) endOnRefusedName(run, request.path);
            if (request.append && error == EAGAIN) endOnLockWait(run, request.path);
            if (!request.append && isWriteError(error))
                endOnWriteFailure(run, withReason(path_, "cannot write", error), error);
            core::report(run, msg::OpenOrReadError, request.path, std::to_string(run.machine.files().lastError()));
            return false;
        }
        if (!request.append) noteMade(run);
        // Another layout's columns (another set of stamp fields) are refused, as a status
        // data file refuses other stamp fields.
        if (request.append && handle_->highestColumn >= 0 &&
            handle_->highestColumn + 1 != static_cast<int>(record.fields.size())) {
            core::report(run, msg::InvalidStampOptions);
            handle_.reset();
            return false;
        }
        if (request.append && handle_->highestRow >= 0) {
            firstRow_ = handle_->highestRow + 1;
            plannedFirstRow_ = firstRow_;
            return true;
        }
        plannedFirstRow_ = 0;
        for (std::size_t i = 0; i < record.fields.size(); ++i)
            check(run, wks::WKSLABEL(*handle_, wks::DefaultFormat, static_cast<int>(i), 0, record.fields[i].name));
        for (std::size_t i = 0; i < record.fields.size(); ++i)
            check(run, wks::WKSLABEL(*handle_, wks::DefaultFormat, static_cast<int>(i), 1, "\\-"));
        return true;
    }

    // Record n goes on row n + 1 of a new sheet, or n rows below the old cells of an extended
    // one. A record past the sheet's last row is refused and said once, rather than written
    // where no worksheet program shows it.
    bool write(Run& run, const RecordBuffer& record, std::uint32_t recordNumber) override {
        const std::uint64_t row = std::uint64_t{recordNumber} - 1 + std::uint64_t(firstRow_);
        // A run that does not fit below the sheet's last row is refused whole: none of its
        // records reach the sheet, and the run ends abnormally.
        if (row >= static_cast<std::uint64_t>(handle_->rowLimit())) {
            wks::showError(handle_.get(), wks::ErrorRowOutOfRange);
            endOnWriteFailure(run, sheetFull(), EFBIG);
        }
        for (std::size_t i = 0; i < record.fields.size(); ++i) {
            const int column = static_cast<int>(i);
            if (record.marks[i] == 'N')
                check(run, wks::WKSNUMBER(*handle_, wks::DefaultFormat, column, static_cast<int>(row),
                                          static_cast<double>(record.numbers[i])));
            else if (record.hasValue(i))
                check(run, wks::WKSLABEL(*handle_, wks::DefaultFormat, column, static_cast<int>(row), record.texts[i]));
        }
        return true;
    }

    bool close(Run& run) override {
        if (!handle_) return true;
        if (discarded_) {
            handle_.reset();  // the staging file goes; the sheet stays as it was
            return true;
        }
        if (handle_->target) {
            wks::CopiedSpan copied;
            const int error = wks::commitExtension(*handle_, plannedFirstRow_, copied);
            if (error == 0 && copied.end > copied.first) noteAppended(run, copied.first, copied.end);
            if (error != 0) reportFailure(run);
            return error == 0;
        }
        const int error = wks::WKSCLOSE(*handle_);
        if (error != 0) reportFailure(run);
        return error == 0;
    }

    void discardPending(Run&) override { discarded_ = true; }

    std::optional<std::string> emptyForm(Run&, const std::string& path, const RecordBuffer& record) override {
        std::vector<std::string> names;
        for (const FieldDef& f : record.fields) names.push_back(f.name);
        return wks::emptySheet(path, names);
    }

private:
    static bool isWriteError(int error) { return error == ENOSPC || error == EIO || error == EDQUOT || error == EFBIG; }

    // A cell that could not be written ends the run: the sheet would miss it.
    void check(Run& run, bool written) {
        if (written || discarded_) return;
        const int error = handle_->systemError ? handle_->systemError : EIO;
        endOnWriteFailure(run, withReason(path_, "cannot write cells", error), error);
    }

    void reportFailure(Run& run) {
        const int error = handle_->systemError;
        if (error == EAGAIN) endOnLockWait(run, path_);
        if (handle_->lastError == wks::ErrorRowOutOfRange)  // others filled the sheet meanwhile
            core::report(run, msg::OpenOrReadError, sheetFull(), std::to_string(EFBIG));
        else if (error != 0)
            core::report(run, msg::OpenOrReadError, withReason(path_, "cannot write cells", error),
                         std::to_string(error));
        else
            core::report(run, msg::OpenOrReadError, path_, std::to_string(handle_->lastError));
    }

    std::string sheetFull() const {
        return path_ + ": the worksheet holds " + std::to_string(handle_->rowLimit()) +
               " rows; this run's records do not fit below its last row";
    }

    std::unique_ptr<wks::Handle> handle_;
    std::string path_;
    bool discarded_ = false;
    int firstRow_ = 2;         // the row of the first record
    int plannedFirstRow_ = 0;  // the first row this run writes (header rows included)
};

}  // namespace

std::unique_ptr<Writer> makeWorksheetWriter() { return std::make_unique<WorksheetWriter>(); }

}  // namespace qor::output

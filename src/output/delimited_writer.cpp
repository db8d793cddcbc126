// The delimited text writer: one line per record, texts in double quotes, numbers bare,
// fields separated by commas; a DOS text file.
#include "core/messages.h"
#include "core/run.h"
#include "output/output_lifecycle.h"
#include "output/writer.h"
#include "platform/file.h"

#include <string>

namespace qor::output {
namespace {

constexpr std::size_t FlushAt = 64 * 1024;

class DelimitedWriter : public Writer {
public:
    bool open(Run& run, const WriterOpen& request, const RecordBuffer&) override {
        const auto mode = request.append ? platform::OpenMode::Append : platform::OpenMode::Create;
        file_ = run.machine.files().open(request.path, mode, true);
        if (!file_) {
            core::report(run, 20, request.path, std::to_string(run.machine.files().lastError()));
            return false;
        }
        path_ = request.path;
        appending_ = request.append;
        return true;
    }

    bool write(Run& run, const RecordBuffer& record, std::uint32_t) override {
        for (std::size_t i = 0; i < record.fields.size(); ++i) {
            if (i > 0) pending_ += ',';
            if (record.marks[i] == 'N') {
                pending_ += std::to_string(record.numbers[i]);
            } else if (record.hasValue(i)) {
                pending_ += '"';
                pending_ += record.texts[i];
                pending_ += '"';
            }
        }
        pending_ += '\n';
        return pending_.size() < FlushAt || flush(run);
    }

    bool close(Run& run) override {
        if (!file_) return true;
        const bool flushed = flush(run);
        const bool closed = file_->close();
        file_.reset();
        if (!closed) core::report(run, 20, path_);
        return flushed && closed;
    }

private:
    bool flush(Run& run) {
        if (pending_.empty()) return true;
        const bool ok = appending_ ? appendLocked(run) : file_->write(pending_);
        pending_.clear();
        if (!ok) core::report(run, 20, path_);
        return ok;
    }

    // Lines added to a shared file go in under its lock, so this run knows where they are.
    bool appendLocked(Run& run) {
        file_->lock(true);
        const std::int64_t start = file_->size();
        const bool ok = file_->write(pending_);
        const std::int64_t end = file_->size();
        file_->unlock();
        if (start >= 0 && end > start) noteAppended(run, start, end);
        return ok;
    }

    std::unique_ptr<platform::File> file_;
    std::string path_;
    bool appending_ = false;
    std::string pending_;
};

}  // namespace

std::unique_ptr<Writer> makeDelimitedWriter() { return std::make_unique<DelimitedWriter>(); }

}  // namespace qor::output

// The batch-file writer: a header, then one command line per file found; a DOS text file.
#include "output/batch_writer.h"

#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "output/output_lifecycle.h"
#include "output/writer.h"
#include "platform/file.h"

#include <cerrno>
#include <cstring>

namespace qor::output {

namespace {

// Characters the DOS command interpreter gives a meaning of its own on a command line (and $
// and `, which a POSIX shell would expand when the batch file is handed to one).
constexpr std::string_view SpecialCharacters = " \t&|<>^(),;=!\"%$`";

}  // namespace

std::string quotedForInterpreter(std::string_view path) {
    if (path.find_first_of(SpecialCharacters) == std::string_view::npos) return std::string(path);
    // Within double quotes the interpreter still expands %NAME%: a % is doubled to stay one.
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '%' || c == '"') quoted += c;
        quoted += c;
    }
    return quoted + '"';
}

std::string batchTemplate(std::string_view batchline) {
    std::string out;
    for (std::size_t i = 0; i < batchline.size(); ++i) {
        if (batchline[i] == '_') {
            out += ' ';
        } else if (batchline[i] == '%' && i + 1 < batchline.size() && batchline[i + 1] == 'S') {
            out += "%s";
            ++i;
        } else {
            out += batchline[i];
        }
    }
    if (out.find("%s") == std::string::npos) return DefaultBatchTemplate;
    return out;
}

std::string batchLine(std::string_view lineTemplate, std::string_view path) {
    std::string line;
    for (std::size_t i = 0; i < lineTemplate.size(); ++i) {
        if (lineTemplate[i] == '%' && i + 1 < lineTemplate.size() && lineTemplate[i + 1] == 's') {
            line += quotedForInterpreter(path);
            ++i;
        } else {
            line += lineTemplate[i];
        }
    }
    return line;
}

namespace {

constexpr const char* Header =
    "REM ** -----------------------------\n\n"
    "REM ** TEMPORARY BATCH FILE\n\n"
    "REM ** WRITTEN BY QOR.EXE\n\n";

class BatchWriter : public Writer {
public:
    bool open(Run& run, const WriterOpen& request, const RecordBuffer&) override {
        file_ = run.machine.files().open(request.path, platform::OpenMode::Create, true);
        if (!file_ && platform::isRefusedName(run.machine.files().lastError())) endOnRefusedName(run, request.path);
        if (!file_) {
            core::report(run, msg::OpenOrReadError, request.path, std::to_string(run.machine.files().lastError()));
            return false;
        }
        noteMade(run);
        path_ = request.path;
        lineTemplate_ = batchTemplate(core::optionValue(run, opt::BATCHLINE));
        if (!core::optionGiven(run, opt::NOBATHDR) && !file_->write(std::string(Header))) failed(run);
        return true;
    }

    // A record without a file path (a command other than the file and program listings) gives
    // no line: a command without its file would run on nothing.
    bool write(Run& run, const RecordBuffer& record, std::uint32_t) override {
        if (record.path.empty()) return false;
        if (!file_->write(batchLine(lineTemplate_, record.path) + "\n")) failed(run);
        return true;
    }

    bool close(Run& run) override {
        if (!file_) return true;
        const bool closed = file_->close();
        file_.reset();
        if (!closed) core::report(run, msg::OpenOrReadError, path_);
        return closed;
    }

private:
    // A line that could not be written (a full disk) ends the run; the half-written file goes.
    [[noreturn]] void failed(Run& run) {
        const int error = errno;
        endOnWriteFailure(run, path_ + ": cannot write (" + std::strerror(error) + ")", error);
    }

    std::unique_ptr<platform::File> file_;
    std::string path_;
    std::string lineTemplate_;
};

}  // namespace

std::unique_ptr<Writer> makeBatchWriter() { return std::make_unique<BatchWriter>(); }

}  // namespace qor::output

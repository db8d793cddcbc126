// The delimited text writer: one line per record, texts in double quotes, numbers bare,
// fields separated by commas; a DOS text file. The same writer takes any other line format
// (output/line_format.h).
//
// A new file is written as the records come. Lines for an existing (shared) file collect in
// a staging file beside it and are copied in at the close under one lock, behind a copy note
// that lets the next run cut off the copy of a run killed halfway.
#include "core/messages.h"
#include "core/run.h"
#include "output/line_format.h"
#include "output/output_lifecycle.h"
#include "output/writer.h"
#include "platform/file.h"
#include "platform/machine.h"
#include "platform/staging_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::output {
namespace {

constexpr std::size_t FlushAt = std::size_t{64} * 1024;

std::string withReason(const std::string& path, const std::string& what, int error) {
    return path + ": " + what + " (" + std::strerror(error) + ")";
}

// The text from `from` on as a DOS text file holds it: a line feed inside a text (a host
// name may hold one) becomes CR LF, as at every line end.
void dosLineFeeds(std::string& lines, std::size_t from) {
    const std::size_t first = lines.find('\n', from);
    if (first == std::string::npos) return;
    std::string tail;
    tail.reserve(lines.size() - first + 8);
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (lines[i] == '\n') tail.push_back('\r');
        tail.push_back(lines[i]);
    }
    lines.replace(first, std::string::npos, tail);
}

// Texts in double quotes, numbers bare, separated by commas.
class DelimitedFormat : public LineFormat {
public:
    // The line is made in room sized for it first: one append per line, not per character.
    void appendLine(const RecordBuffer& record, std::string& out) override {
        constexpr std::size_t NumberRoom = 20;  // a sign and 19 digits
        const std::size_t count = record.fields.size();
        std::size_t room = count;
        for (std::size_t i = 0; i < count; ++i)
            room += record.marks[i] == 'N' ? NumberRoom : record.hasValue(i) ? record.texts[i].size() + 2 : 0;
        const std::size_t start = out.size();
        out.resize(start + room);
        char* at = out.data() + start;
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) *at++ = ',';
            if (record.marks[i] == 'N') {
                at = std::to_chars(at, at + NumberRoom, record.numbers[i]).ptr;
            } else if (record.hasValue(i)) {
                const std::string& text = record.texts[i];
                *at++ = '"';
                at = std::copy(text.begin(), text.end(), at);
                *at++ = '"';
            }
        }
        out.resize(static_cast<std::size_t>(at - out.data()));
    }

    bool dosLineEnds() const override { return true; }

    // An existing file is extended only with lines of as many fields as its last line has
    // (another set of stamp fields gives rows of another width). An empty file takes any.
    LineFit fits(const std::string& line, const RecordBuffer& record) const override {
        if (line.empty()) return LineFit::Fits;
        const std::optional<std::size_t> fields = countFields(line);
        if (!fields) return LineFit::Partial;
        return *fields == record.fields.size() ? LineFit::Fits : LineFit::Differs;
    }

    // A line no reading fits (a record cut off by a run that ended halfway): its commas
    // outside double quotes are counted.
    LineFit fitsUnread(const std::string& line, const RecordBuffer& record) const override {
        std::size_t fields = 1;
        bool quoted = false;
        for (char c : line) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                ++fields;
        }
        return fields == record.fields.size() ? LineFit::Fits : LineFit::Differs;
    }

private:
    // Texts stand in the line as they are, quotes and commas included, so a line can split
    // into entries in more than one way. Its fields are counted on the reading that ends each
    // text at the first closing quote that lets the rest of the line still be read: texts
    // holding '",' are rare, and a row of another width reads as such. None: the line is no
    // whole record (the tail of a text holding a line end).
    static std::optional<std::size_t> countFields(const std::string& line) {
        const LineReading reading(line);
        if (!reading.readableFrom(0)) return std::nullopt;
        std::size_t fields = 0;
        for (std::size_t p = 0; p <= line.size(); ++fields) p = reading.entryEnd(p) + 1;
        return fields;
    }

    // Where each entry of a line may end, worked out from the line's end back to its start
    // in one pass, so that a planted line of many quotes and commas costs no more than its
    // length. An entry is empty, a whole number, or a text in double quotes, and is followed
    // by a comma or the end of the line.
    class LineReading {
    public:
        static constexpr std::size_t None = std::string::npos;

        explicit LineReading(const std::string& line)
            : line_(line),
              size_(line.size()),
              readable_(size_ + 2, 0),
              nextComma_(size_ + 1, size_),
              nextNonDigit_(size_ + 1, size_),
              nextTextEnd_(size_ + 3, None) {
            readable_[size_ + 1] = 1;  // past the end of the line: nothing more to read
            for (std::size_t p = size_ + 1; p-- > 0;) {
                if (p < size_) {
                    nextComma_[p] = line[p] == ',' ? p : nextComma_[p + 1];
                    nextNonDigit_[p] = isDigit(line[p]) ? nextNonDigit_[p + 1] : p;
                }
                const std::size_t e = p + 1;  // a text may end at e when the rest reads from e + 1
                nextTextEnd_[e] = e <= size_ && endsText(e) && readable_[e + 1] ? e : nextTextEnd_[e + 1];
                readable_[p] = entryEnd(p) != None ? 1 : 0;
            }
        }

        bool readableFrom(std::size_t p) const { return readable_[p] != 0; }

        // The first end (a comma, or the line's end) of an entry starting at p after which
        // the rest of the line still reads; None when there is none.
        std::size_t entryEnd(std::size_t p) const {
            if (p == size_ || line_[p] == ',') return readable_[p + 1] ? p : None;
            if (line_[p] == '"') return p + 2 <= size_ ? nextTextEnd_[p + 2] : None;
            const std::size_t digits = line_[p] == '-' ? p + 1 : p;
            const std::size_t end = nextComma_[p];
            const bool number = digits < end && nextNonDigit_[digits] >= end;
            return number && readable_[end + 1] ? end : None;
        }

    private:
        static bool isDigit(char c) { return c >= '0' && c <= '9'; }
        bool endsText(std::size_t e) const { return (e == size_ || line_[e] == ',') && line_[e - 1] == '"'; }

        const std::string& line_;
        std::size_t size_;
        std::vector<char> readable_;             // the line from p on is a series of entries
        std::vector<std::size_t> nextComma_;     // the first comma at or after p, else the end
        std::vector<std::size_t> nextNonDigit_;  // the first non-digit at or after p
        std::vector<std::size_t> nextTextEnd_;   // the first end at or after p a text may take
    };
};

class DelimitedWriter : public Writer {
public:
    explicit DelimitedWriter(std::unique_ptr<LineFormat> format)
        : format_(std::move(format)), dosLineEnds_(format_->dosLineEnds()) {}

    bool open(Run& run, const WriterOpen& request, const RecordBuffer& record) override {
        const auto mode = request.append ? platform::OpenMode::ReadWrite : platform::OpenMode::Create;
        // Binary: the lines come with their own line ends (dosLineEnds_).
        file_ = run.machine.files().open(request.path, mode);
        if (!file_) {
            const int error = run.machine.files().lastError();
            if (platform::isRefusedName(error)) endOnRefusedName(run, request.path);
            core::report(run, msg::OpenOrReadError, request.path, std::to_string(error));
            return false;
        }
        path_ = request.path;
        appending_ = request.append;
        format_->open(request, record);
        const LineFit fit = appending_ ? lastLineFit(record) : LineFit::Fits;
        if (fit == LineFit::Differs) core::report(run, msg::InvalidStampOptions);
        if (fit == LineFit::Damaged) core::report(run, msg::NotInventoryFile, request.path);
        if (fit != LineFit::Fits) file_.reset();
        return fit == LineFit::Fits;
    }

    bool carriesHostNames() const override { return format_->carriesHostNames(); }

    std::optional<std::string> emptyForm(Run&, const std::string&, const RecordBuffer&) override {
        return std::string();
    }

    bool write(Run& run, const RecordBuffer& record, std::uint32_t) override {
        const std::size_t start = pending_.size();
        format_->appendLine(record, pending_);
        if (dosLineEnds_) {
            dosLineFeeds(pending_, start);
            pending_ += "\r\n";
        } else {
            pending_ += '\n';
        }
        if (pending_.size() >= FlushAt) flush(run);
        return true;
    }

    bool close(Run& run) override {
        if (!file_) return true;
        const bool ok = appending_ ? stage() && copyIn(run) : writePending();
        const int error = errno;
        staging_.reset();
        const bool closed = file_->close();
        file_.reset();
        if (!ok || !closed) {
            const int why = ok ? errno : error;
            core::report(run, msg::OpenOrReadError,
                         withReason(path_, ok ? "cannot close" : "cannot write records", why), std::to_string(why));
        }
        return ok && closed;
    }

    void discardPending(Run&) override {
        pending_.clear();
        staging_.reset();
        discarded_ = true;
    }

private:
    // Pending lines go to the new file itself, or to the staging file of an append.
    void flush(Run& run) {
        if (appending_ ? stage() : writePending()) return;
        const int error = errno;
        endOnWriteFailure(run, withReason(path_, "cannot write records", error), error);
    }

    bool writePending() {
        if (discarded_ || pending_.empty()) return true;
        const bool ok = file_->write(pending_);
        pending_.clear();
        return ok;
    }

    bool stage() {
        if (discarded_ || pending_.empty()) return true;
        if (!staging_) staging_ = platform::createStagingFile(file_->hostPath());
        const bool ok = staging_ && staging_->seek(staged_) && staging_->write(pending_);
        if (ok) staged_ += static_cast<std::int64_t>(pending_.size());
        pending_.clear();
        return ok;
    }

    // Under the lock: a copy note left by a killed run is honoured first (the file is cut
    // back to what it held before that copy); then this run's note, the copy, and the note
    // removed once the copy is on the medium. A copy that fails is cut back.
    bool copyIn(Run& run) {
        if (discarded_ || !staging_ || staged_ == 0) return true;
        const std::string& host = file_->hostPath();
        lockSharedFile(run, *file_, path_);
        honourCopyNote(run);
        platform::removeStaleStagingFiles(host);
        const std::int64_t start = file_->size();
        const bool copied = start >= 0 && platform::writeCopyNote(host, {start, start + staged_}) &&
                            platform::copyFileInto(*staging_, *file_, start) && file_->sync();
        const int error = errno;
        if (!copied && start >= 0) file_->truncate(start);
        platform::removeCopyNote(host);
        file_->unlock();
        if (!copied) {
            errno = error;
            return false;
        }
        noteAppended(run, start, start + staged_);
        return true;
    }

    // A copy note is honoured only where it fits what a killed copy leaves behind: the file
    // has grown from the note's first length towards its second without reaching it, and the
    // first length ends a line. Any other note cuts nothing: it is reported and removed.
    void honourCopyNote(Run& run) {
        const std::string& host = file_->hostPath();
        const platform::CopyNoteReading reading = platform::readCopyNote(host);
        if (!reading.present) return;
        std::string fault = reading.fault;
        const std::int64_t size = file_->size();
        if (fault.empty()) {
            const platform::CopyNote& note = *reading.note;
            if (note.before > size)
                fault = "beyond the end of the file";
            else if (size < note.end && !endsLine(note.before))
                fault = "not at the end of a line";
            else if (size < note.end)
                file_->truncate(note.before);  // the copy never finished
        }
        if (!fault.empty()) core::report(run, msg::CopyNoteIgnored, path_, fault);
        platform::removeCopyNote(host);
    }

    // A last line left by a copy that a killed run never finished is no fault: the copy
    // note beside the file cuts it off at the close, before this run's lines go in.
    LineFit lastLineFit(const RecordBuffer& record) {
        constexpr std::size_t MostLines = 16;  // of one record whose texts hold line ends
        const Tail tail = fileTail();
        LineFit fit = LineFit::Partial;
        for (std::size_t lines = 1; fit == LineFit::Partial && lines <= MostLines; ++lines) {
            const std::optional<std::string> last = tail.lastLines(lines);
            if (!last) break;
            fit = format_->fits(*last, record);
        }
        if (fit == LineFit::Partial) fit = format_->fitsUnread(tail.lastLines(1).value_or(""), record);
        if (fit != LineFit::Fits && platform::readCopyNote(file_->hostPath()).present) return LineFit::Fits;
        return fit;
    }

    // The end of the file, without its last line end (and a DOS end-of-file mark).
    struct Tail {
        std::string text;
        bool partLine = false;               // the file is longer: the text starts within a line
        std::vector<std::size_t> starts{0};  // where each line of the text starts

        // The last `count` lines, with the line ends between them; empty when the file is
        // empty or the lines are longer than the tail read; none when the file has fewer.
        std::optional<std::string> lastLines(std::size_t count) const {
            if (text.empty()) return std::string();
            if (count > starts.size()) return std::nullopt;
            const std::size_t start = starts[starts.size() - count];
            if (start == 0 && partLine) return std::string();
            return text.substr(start);
        }
    };

    Tail fileTail() {
        constexpr std::int64_t TailBytes = std::int64_t{64} * 1024;
        const std::int64_t size = file_->size();
        if (size <= 0) return {};
        const std::int64_t from = std::max<std::int64_t>(0, size - TailBytes);
        Tail tail{std::string(static_cast<std::size_t>(size - from), '\0'), from > 0};
        std::string& text = tail.text;
        const auto got = file_->seek(from) ? file_->read(text.data(), text.size()) : -1;
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '\x1a')) text.pop_back();
        for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
            tail.starts.push_back(i + 1);
        return tail;
    }

    bool endsLine(std::int64_t length) {
        if (length == 0) return true;
        char tail[2] = {};
        if (!format_->dosLineEnds()) return file_->seek(length - 1) && file_->read(tail, 1) == 1 && tail[0] == '\n';
        return length >= 2 && file_->seek(length - 2) && file_->read(tail, 2) == 2 && tail[0] == '\r' &&
               tail[1] == '\n';
    }

    std::unique_ptr<LineFormat> format_;
    bool dosLineEnds_;  // CR LF at every line end, and for a line feed inside a text
    std::unique_ptr<platform::File> file_;
    std::unique_ptr<platform::File> staging_;
    std::int64_t staged_ = 0;  // bytes in the staging file
    std::string path_;
    bool appending_ = false;
    bool discarded_ = false;
    std::string pending_;
};

}  // namespace

std::unique_ptr<Writer> makeLineWriter(std::unique_ptr<LineFormat> format) {
    return std::make_unique<DelimitedWriter>(std::move(format));
}

std::unique_ptr<Writer> makeDelimitedWriter() { return makeLineWriter(std::make_unique<DelimitedFormat>()); }

}  // namespace qor::output

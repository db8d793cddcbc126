// Moving between records and reading them into the record buffer.
#include "dbase/table.h"

#include <algorithm>

#include "dbase/file_io.h"
#include "dbase/table_state.h"
#include "platform/file.h"

namespace qor::dbase {

namespace {

// Sequential reads fetch this many bytes of records at once.
constexpr std::size_t kReadAheadBytes = std::size_t{32} * 1024;

}  // namespace

// Moves a cursor over 1-based record numbers and loads the record it reaches into the buffer. The
// numbering runs on from the records in the file to the staged ones and then to those pending in
// memory, so appended records can be read before a flush. skip() works out a target and leaves the
// loading to goTo(), which picks the source and keeps the read-ahead block.
std::int32_t Table::recordCount() const { return s_->layout.recordCount + s_->pendingCount; }
std::int32_t Table::recordNumber() const { return s_->current; }
bool Table::eof() const { return s_->eof; }
bool Table::bof() const { return s_->bof; }

Result Table::goTo(std::int32_t record) {
    State& s = *s_;
    if (!s.file) return s.error(ErrorCode::NotOpen, "no open data file");
    s.eof = s.bof = false;
    // Both cases leave no current record, but only a number past the end is an error.
    if (record <= 0 || record > recordCount()) {
        s.blank();
        s.current = 0;
        if (record <= 0) return {};
        return s.error(ErrorCode::BadRecord, "record " + std::to_string(record) + " is past the last record (" +
                                                 std::to_string(recordCount()) + ")");
    }
    const std::size_t width = s.record.size();
    if (record > s.layout.recordCount) {
        // With 100 records in the file and 30 of 40 appended ones staged, record 135 gives 34
        // here, so it is at index 4 of pending.
        const std::int32_t unwritten = record - s.layout.recordCount - 1;  // appended, not yet in the file
        if (unwritten < s.stagedCount) {
            if (!readExactly(*s.staging, static_cast<std::int64_t>(unwritten) * static_cast<std::int64_t>(width),
                             s.record.data(), width)) {
                s.blank();
                s.current = 0;
                return s.error(ErrorCode::ReadFailed, "cannot read record " + std::to_string(record));
            }
        } else {
            std::size_t at = static_cast<std::size_t>(unwritten - s.stagedCount) * width;
            std::copy_n(s.pending.begin() + static_cast<std::ptrdiff_t>(at), width, s.record.begin());
        }
    } else if (record >= s.aheadFirst && record < s.aheadFirst + s.aheadCount) {
        // An aheadCount of 0 matches no record, which is how editLocked() discards the block.
        std::size_t at = static_cast<std::size_t>(record - s.aheadFirst) * width;
        std::copy_n(s.ahead.begin() + static_cast<std::ptrdiff_t>(at), width, s.record.begin());
    } else {
        std::int32_t count = 1;
        // Only a read that follows the last one fetches a block; a jump fetches one record.
        // lastRead starts at 0, so record 1 counts as sequential. At width 100 a block holds 327
        // records, but from record 400 of 500 only the remaining 101.
        if (record == s.lastRead + 1)
            count = std::min<std::int32_t>(static_cast<std::int32_t>(std::max<std::size_t>(1, kReadAheadBytes / width)),
                                           s.layout.recordCount - record + 1);
        s.ahead.resize(static_cast<std::size_t>(count) * width);
        // Cleared before the read overwrites the block, so a failed read leaves no stale records
        // to be served.
        s.aheadCount = 0;
        if (!readExactly(*s.file, s.recordOffset(record), s.ahead.data(), s.ahead.size())) {
            s.blank();
            s.current = 0;
            return s.error(ErrorCode::ReadFailed, "cannot read record " + std::to_string(record));
        }
        s.aheadFirst = record;
        s.aheadCount = count;
        std::copy_n(s.ahead.begin(), width, s.record.begin());
    }
    // Set for records served from memory too, so stepping off the end of a block still counts as
    // sequential and fetches the next one.
    s.lastRead = record;
    s.current = record;
    return {};
}

Result Table::skip(std::int32_t count) {
    State& s = *s_;
    if (!s.file) return s.error(ErrorCode::NotOpen, "no open data file");
    // Added in 64 bits, so a large count cannot overflow.
    std::int64_t target = static_cast<std::int64_t>(s.current) + count;
    if (target > recordCount()) {
        s.blank();
        // One past the end, so skip(-1) from here reaches the last record.
        s.current = recordCount() + 1;
        s.eof = true;
        s.bof = false;
        return s.error(ErrorCode::EndOfFile, "end of file");
    }
    if (target < 1) {
        Result first = goTo(recordCount() > 0 ? 1 : 0);
        // Set after goTo(), which clears both flags. The buffer now holds record 1, or blanks if
        // the table is empty.
        s.bof = true;
        // A failure to read record 1 is returned in place of EndOfFile.
        return first ? s.error(ErrorCode::EndOfFile, "beginning of file") : first;
    }
    return goTo(static_cast<std::int32_t>(target));
}

// The pointer is good until the table is closed or reopened, and moving to another record changes
// the bytes behind it.
char* Table::recordBuffer() { return s_->record.data(); }
const char* Table::recordBuffer() const { return s_->record.data(); }
int Table::recordWidth() const { return static_cast<int>(s_->record.size()); }
// Also clears the deletion flag in byte 0; the current record number stays.
void Table::blankRecord() { s_->blank(); }
// The buffer is empty while no file is open, hence the check before byte 0 is read.
bool Table::deleted() const { return !s_->record.empty() && s_->record[0] == '*'; }
}  // namespace qor::dbase

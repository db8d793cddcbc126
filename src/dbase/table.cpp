// Opening, creating, appending to and closing data files.
#include "dbase/table.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>

#include "dbase/dbf_header.h"
#include "dbase/file_io.h"
#include "dbase/table_state.h"
#include "platform/file.h"
#include "platform/staging_file.h"

namespace qor::dbase {

namespace {

// Records of a new file collect up to this many bytes before they are written.
constexpr std::size_t kPendingBytes = std::size_t{64} * 1024;

std::string systemReason() { return std::strerror(errno); }

// The header of an open data file, checked against the file's size.
Result readLayout(platform::File& file, const std::string& path, DbfLayout& layout) {
    auto error = [&](ErrorCode code, const std::string& what) { return Result(code, path + ": " + what); };
    unsigned char facts[kFileFactsSize];
    std::int64_t size = file.size();
    if (size < 0) return error(ErrorCode::ReadFailed, "cannot read the file size");
    if (size < static_cast<std::int64_t>(kFileFactsSize))
        return error(ErrorCode::BadHeader, "file too short for a header (" + std::to_string(size) + " bytes)");
    if (!readExactly(file, 0, facts, sizeof facts)) return error(ErrorCode::ReadFailed, "cannot read the header");
    size = std::max(size, file.size());  // appends since the first look count, too
    if (Result r = decodeFileFacts(facts, size, path, layout); !r) return r;
    std::vector<unsigned char> header(static_cast<std::size_t>(layout.headerLength));
    if (!readExactly(file, 0, header.data(), header.size()))
        return error(ErrorCode::ReadFailed, "cannot read the header");
    if (Result r = decodeFields(header, path, layout); !r) return r;
    return checkRecordCount(size, path, layout);
}

}  // namespace

Date today() {
    auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    std::chrono::year_month_day ymd{days};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

Table::Table() : s_(std::make_unique<State>()) {}
Table::~Table() { close(); }
Table::Table(Table&& other) noexcept : s_(std::move(other.s_)) { other.s_ = std::make_unique<State>(); }
Table& Table::operator=(Table&& other) noexcept {
    if (this != &other) {
        close();
        std::swap(s_, other.s_);
    }
    return *this;
}

bool Table::isOpen() const { return s_->file != nullptr; }
const std::string& Table::hostPath() const { return s_->path; }
void Table::setUpdateDate(Date date) { s_->updated = date; }
void Table::setLockWait(std::chrono::milliseconds limit) { s_->lockWait = limit; }

Result Table::open(const std::string& hostPath, OpenMode mode) {
    close();
    State next;
    next.path = hostPath;
    next.updated = s_->updated;
    next.file = platform::openHostFile(
        hostPath, mode == OpenMode::Read ? platform::OpenMode::Read : platform::OpenMode::ReadWrite);
    if (!next.file) return next.error(ErrorCode::OpenFailed, "cannot open (" + systemReason() + ")");
    // A shared lock keeps appenders of other processes out while the header and the size are
    // read, so the count and the size agree; a file system without locks is read as it stands.
    next.lockWait = s_->lockWait;
    bool locked = next.file->lockWithin(false, next.lockWait);
    if (!locked && errno == EAGAIN) return next.lockError(EAGAIN);
    Result read = readLayout(*next.file, hostPath, next.layout);
    if (locked) next.file->unlock();
    if (!read) return read;
    next.writable = mode == OpenMode::Update;
    next.record.assign(static_cast<std::size_t>(next.layout.recordLength), ' ');  // at least 2
    *s_ = std::move(next);
    return {};
}

Result Table::create(const std::string& hostPath, const std::vector<FieldSpec>& fields) {
    close();
    State next;
    next.path = hostPath;
    next.updated = s_->updated;
    next.lockWait = s_->lockWait;
    if (Result r = layoutFields(fields, hostPath, next.layout); !r) return r;
    next.file = platform::openHostFile(hostPath, platform::OpenMode::Create);
    if (!next.file) return next.error(ErrorCode::OpenFailed, "cannot create (" + systemReason() + ")");
    std::vector<unsigned char> header = encodeHeader(next.layout, next.updated);
    header.push_back(static_cast<unsigned char>(kFileEnd));
    if (!writeAt(*next.file, 0, header.data(), header.size()) || !next.file->flush()) {
        const int error = errno;
        next.file->close();
        platform::removeHostFile(hostPath);  // a file that could not get its header is no data file
        return next.writeError("cannot write the header", error);
    }
    next.writable = true;
    next.created = true;
    next.record.assign(static_cast<std::size_t>(next.layout.recordLength), ' ');  // at least 2
    *s_ = std::move(next);
    return {};
}

namespace {

// The size a file of `records` records has: header and records, without the end mark.
std::int64_t sizeFor(const DbfLayout& layout, std::uint32_t records) {
    return layout.headerLength + static_cast<std::int64_t>(records) * layout.recordLength;
}

// What a killed run left past the counted records (records whose count it never wrote, a
// torn record) is cut off, so the file ends in its counted records and the end mark.
bool healTail(platform::File& file, std::int64_t end, std::int64_t size) {
    if (size == end) return true;
    char mark = 0;
    if (size == end + 1 && readExactly(file, end, &mark, 1) && mark == kFileEnd) return true;
    return file.truncate(end) && writeAt(file, end, &kFileEnd, 1);
}

}  // namespace

// Writes the staged and pending records at the end of the file as the header counts it now,
// under one exclusive lock, and updates the count last: a run killed before that leaves
// records past the count only, which the next run cuts off. Other processes may have
// appended since we looked. A write that fails or falls short (a full disk) is cut back, so
// the file is what it was.
Result Table::flush() {
    State& s = *s_;
    if (!s.file) return s.error(ErrorCode::NotOpen, "no open data file");
    if (s.pendingCount == 0) return s.file->flush() ? Result{} : s.error(ErrorCode::WriteFailed, "cannot flush");
    if (!s.file->lockWithin(true, s.lockWait)) return s.lockError(errno);
    Result result = commitLocked();
    s.file->unlock();
    s.dropPending();
    return result;
}

Result Table::commitLocked() {
    State& s = *s_;
    unsigned char facts[kFileFactsSize];
    const std::int64_t size = s.file->size();
    if (!readExactly(*s.file, 0, facts, sizeof facts)) return s.error(ErrorCode::ReadFailed, "cannot read the header");
    if (readU16(facts + 8) != s.layout.headerLength || readU16(facts + 10) != s.layout.recordLength)
        return s.error(ErrorCode::BadHeader, "the header changed while the file was open");
    const std::uint32_t onDisk = readU32(facts + kCountOffset);
    const std::int64_t end = sizeFor(s.layout, onDisk);
    if (onDisk > 0x7FFFFFFFu - static_cast<std::uint32_t>(s.pendingCount) || end > size)
        return s.error(ErrorCode::BadHeader,
                       "record count " + std::to_string(onDisk) + " runs past the end of the file");
    if (!s.created) platform::removeStaleStagingFiles(s.path);
    if (!healTail(*s.file, end, size)) return s.writeError("cannot cut off what a broken run left", errno);
    const bool hadEndMark = s.file->size() > end;
    const std::int32_t total = static_cast<std::int32_t>(onDisk) + s.pendingCount;
    const std::int64_t stagedBytes = static_cast<std::int64_t>(s.stagedCount) * s.layout.recordLength;
    unsigned char update[7];
    encodeUpdate(update, s.updated, total);
    s.pending.push_back(kFileEnd);
    // The records of a shared file are on the medium before the count that makes them
    // visible (a power loss never counts records that are not there); a file this table made
    // is nobody else's yet and is not waited for.
    auto onMedium = [&] { return s.created || s.file->sync(); };
    const bool written = (!s.staging || copyFileInto(*s.staging, *s.file, end)) &&
                         writeAt(*s.file, end + stagedBytes, s.pending.data(), s.pending.size()) && onMedium() &&
                         writeAt(*s.file, 1, update, sizeof update) && onMedium();
    if (!written) {
        const int error = errno;
        if (s.file->truncate(end) && hadEndMark) writeAt(*s.file, end, &kFileEnd, 1);
        return s.writeError("cannot write records", error);
    }
    s.committed = {static_cast<std::int32_t>(onDisk) + 1, total + 1};
    s.layout.recordCount = total;
    return {};
}

Result Table::close() {
    State& s = *s_;
    if (!s.file) return {};
    Result result = flush();
    if (!s.file->close() && result) result = s.error(ErrorCode::WriteFailed, "cannot close (" + systemReason() + ")");
    Date updated = s.updated;
    const auto lockWait = s.lockWait;
    *s_ = State();
    s_->updated = updated;
    s_->lockWait = lockWait;
    return result;
}

Result Table::append() {
    State& s = *s_;
    if (!s.file) return s.error(ErrorCode::NotOpen, "no open data file");
    if (!s.writable) return s.error(ErrorCode::WriteFailed, "opened read only");
    if (recordCount() == 0x7FFFFFFF) return s.error(ErrorCode::WriteFailed, "the file holds the most records it can");
    s.record[0] = ' ';
    s.pending.insert(s.pending.end(), s.record.begin(), s.record.end());
    ++s.pendingCount;
    s.eof = s.bof = false;
    s.current = recordCount();
    if (s.pending.size() < kPendingBytes) return {};
    return s.created ? flush() : stagePending();
}

// Records appended to an existing file wait in a staging file beside it until the close
// (or flush), so memory stays flat however many records a run writes.
Result Table::stagePending() {
    State& s = *s_;
    if (!s.staging) {
        s.staging = platform::createStagingFile(s.path);
        if (!s.staging) return s.writeError("cannot make a staging file", errno);
    }
    const std::int64_t at = static_cast<std::int64_t>(s.stagedCount) * s.layout.recordLength;
    if (!writeAt(*s.staging, at, s.pending.data(), s.pending.size())) {
        const int error = errno;
        s.dropPending();
        return s.writeError("cannot write records", error);
    }
    s.stagedCount = s.pendingCount;
    s.pending.clear();
    return {};
}

void Table::dropAppended() { s_->dropPending(); }

RecordSpan Table::lastCommitted() const { return s_->committed; }

// Cuts the file after its first `records` records; the caller holds the lock.
Result Table::cutBack(std::int32_t records) {
    State& s = *s_;
    unsigned char update[7];
    encodeUpdate(update, s.updated, records);
    const std::int64_t end = s.recordOffset(records + 1);
    if (!s.file->truncate(end) || !writeAt(*s.file, end, &kFileEnd, 1) || !writeAt(*s.file, 1, update, sizeof update) ||
        !s.file->flush())
        return s.error(ErrorCode::WriteFailed, "cannot cut the file back (" + systemReason() + ")");
    s.layout.recordCount = records;
    return {};
}

// Runs `edit` on the file's record count and size as they stand under an exclusive lock,
// after this table's pending records are written; the current record is dropped after.
Result Table::editLocked(const std::function<Result(std::uint32_t onDisk, std::int64_t size)>& edit) {
    State& s = *s_;
    if (!s.file) return s.error(ErrorCode::NotOpen, "no open data file");
    if (!s.writable) return s.error(ErrorCode::WriteFailed, "opened read only");
    if (Result r = flush(); !r) return r;
    if (!s.file->lockWithin(true, s.lockWait)) return s.lockError(errno);
    Result result;
    unsigned char facts[kFileFactsSize];
    const std::int64_t size = s.file->size();
    if (!readExactly(*s.file, 0, facts, sizeof facts))
        result = s.error(ErrorCode::ReadFailed, "cannot read the header");
    else
        result = edit(readU32(facts + kCountOffset), size);
    s.file->unlock();
    s.aheadCount = 0;
    s.lastRead = 0;
    if (s.current > s.layout.recordCount || !result) {
        s.current = 0;
        s.blank();
    }
    return result;
}

Result Table::truncate(std::int32_t records) {
    return editLocked([&](std::uint32_t onDisk, std::int64_t) {
        if (records < 0 || static_cast<std::uint32_t>(records) > onDisk)
            return s_->error(ErrorCode::BadRecord, "cannot cut back to " + std::to_string(records) + " records");
        return cutBack(records);
    });
}

Result Table::withdrawRecords(const std::vector<RecordSpan>& spans) {
    return editLocked([&](std::uint32_t onDisk, std::int64_t size) -> Result {
        State& s = *s_;
        const bool inFile = std::all_of(spans.begin(), spans.end(), [&](const RecordSpan& span) {
            return span.first >= 1 && span.first <= span.end && static_cast<std::uint32_t>(span.end - 1) <= onDisk &&
                   s.recordOffset(span.end) <= size;
        });
        if (!inFile) return s.error(ErrorCode::BadRecord, "the records to take back are not in the file");
        s.layout.recordCount = static_cast<std::int32_t>(onDisk);
        if (spans.size() == 1 && static_cast<std::uint32_t>(spans.front().end - 1) == onDisk)
            return cutBack(spans.front().first - 1);
        const char flag = '*';
        for (const RecordSpan& span : spans)
            for (std::int32_t record = span.first; record < span.end; ++record)
                if (!writeAt(*s.file, s.recordOffset(record), &flag, 1))
                    return s.error(ErrorCode::WriteFailed, "cannot mark record " + std::to_string(record) +
                                                               " deleted (" + systemReason() + ")");
        return s.file->flush() ? Result{} : s.error(ErrorCode::WriteFailed, "cannot flush");
    });
}

LockMode Table::setLockMode(LockMode mode) { return std::exchange(s_->lockMode, mode); }
LockMode Table::lockMode() const { return s_->lockMode; }
}  // namespace qor::dbase

// What a Table holds while a file is open: the file, its layout, the record buffer, the
// read-ahead block and the appended records not yet written.
#pragma once

#include <chrono>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dbase/dbf_header.h"
#include "dbase/table.h"
#include "platform/file.h"

namespace qor::dbase {

Date today();

struct Table::State {
    std::unique_ptr<platform::File> file;
    std::string path;
    bool writable = false;
    bool created = false;  // appends are buffered
    DbfLayout layout;      // layout.recordCount: records known to be on disk
    std::int32_t current = 0;
    bool eof = false;
    bool bof = false;
    std::vector<char> record;
    std::vector<char> ahead;  // records aheadFirst .. aheadFirst + aheadCount - 1
    std::int32_t aheadFirst = 0;
    std::int32_t aheadCount = 0;
    std::int32_t lastRead = 0;
    std::vector<char> pending;                // appended records not yet written nor staged
    std::int32_t pendingCount = 0;            // appended records not yet in the file, staged ones included
    std::unique_ptr<platform::File> staging;  // an existing file's appended records, until the close
    std::int32_t stagedCount = 0;             // the first records of pendingCount, in staging
    RecordSpan committed;                     // where the last flush put its records
    Date updated = today();
    std::chrono::milliseconds lockWait{std::chrono::minutes(5)};  // how long a lock is waited for
    LockMode lockMode = LockMode::None;

    Result error(ErrorCode code, const std::string& what) const { return {code, path + ": " + what}; }
    // A lock not granted: EAGAIN when other processes held it past the lock wait.
    Result lockError(int systemError) const {
        return {ErrorCode::LockFailed, path + ": cannot lock (" + std::strerror(systemError) + ")", systemError};
    }
    // A failed write, with the system's error text and number.
    Result writeError(const std::string& what, int systemError) const {
        return {ErrorCode::WriteFailed, path + ": " + what + " (" + std::strerror(systemError) + ")", systemError};
    }
    std::int64_t recordOffset(std::int32_t number) const {
        return layout.headerLength + static_cast<std::int64_t>(number - 1) * layout.recordLength;
    }
    void blank() { std::fill(record.begin(), record.end(), ' '); }
    void dropPending() {
        pending.clear();
        pendingCount = 0;
        stagedCount = 0;
        staging.reset();
    }
};

}  // namespace qor::dbase

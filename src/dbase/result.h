// Outcome of a dBASE file operation: success, or an error number with the library's own text,
// which always names the file. Callers report "Error in DBF operation" style messages from it.
#pragma once

#include <string>
#include <utility>

namespace qor::dbase {

// The library's error numbers (what callers show next to "Problem opening file" or "D4-").
enum class ErrorCode : int {
    None = 0,
    OpenFailed = 1,   // the file cannot be opened or created
    ReadFailed = 2,   // a read of the file failed or came short
    WriteFailed = 3,  // a write, flush, truncate or close failed
    LockFailed = 4,   // the lock of a shared file was refused
    BadHeader = 5,    // the data file's header does not fit the file
    BadRecord = 6,    // a record number outside the file
    BadField = 7,     // a field description that cannot be used (create or index)
    BadIndex = 8,     // the index file's header or pages do not fit the file
    NotOpen = 9,      // the object holds no open file
    EndOfFile = 10,   // skip or next ran past the last record or entry
    NotFound = 11,    // seek found no entry whose key matches
};

class Result {
public:
    Result() = default;  // success
    Result(ErrorCode code, std::string message, int systemError = 0)
        : code_(code), message_(std::move(message)), systemError_(systemError) {}
    static Result success() { return {}; }

    bool ok() const { return code_ == ErrorCode::None; }
    explicit operator bool() const { return ok(); }
    ErrorCode code() const { return code_; }
    int number() const { return static_cast<int>(code_); }
    // Empty on success; otherwise e.g. "/inv/QORINV.DBF: record count 500 runs past the end of the file".
    const std::string& message() const { return message_; }
    // The system's error number behind a failed write (ENOSPC for a full disk); 0 when none.
    int systemError() const { return systemError_; }

private:
    ErrorCode code_ = ErrorCode::None;
    std::string message_;
    int systemError_ = 0;
};

}  // namespace qor::dbase

// A dBASE III data file (.DBF): open or create, walk records, read and replace fields in the
// record buffer, append. One object per open file; no global "selected file".
//
// Appends: records of a file this object created are buffered and written when the buffer
// fills, at flush() and at close(). Records appended to an existing file opened for update
// collect in memory and then in a staging file beside it, and reach the file at flush() or
// close(), all under one exclusive lock of the whole file: the record count is re-read from
// the header under the lock, the records go at the end and are put on the medium, then the
// count is updated, then the lock is released. Many processes appending to one shared file
// lose nothing; one killed at any moment leaves either all its records or none as the count
// tells, and whatever it left past the count is cut off by the next append. A write that
// fails (a full disk) is cut back, leaving the file as it was.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbase/field.h"
#include "dbase/result.h"

namespace qor::platform {
class File;
}

namespace qor::dbase {

enum class OpenMode {
    Read,    // read only (signature tables, adapter tables)
    Update,  // read, replace and append (an output file opened for appending)
};

// The locking mode callers may set; appends and header updates lock whatever it says.
enum class LockMode : int { File = -1, None = 0, Record = 1, Other = 2 };

struct RecordSpan {
    std::int32_t first = 0;  // first record number
    std::int32_t end = 0;    // one past the last
};

struct Date {
    int year = 1980;
    int month = 1;
    int day = 1;
};

class Table {
public:
    Table();
    ~Table();  // closes; call close() to see whether the last writes succeeded
    Table(Table&&) noexcept;
    Table& operator=(Table&&) noexcept;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Opens an existing file after checking that its header, fields and record count fit it.
    Result open(const std::string& hostPath, OpenMode mode = OpenMode::Read);
    // Creates an empty file (an existing one is replaced) and leaves it open for appending.
    Result create(const std::string& hostPath, const std::vector<FieldSpec>& fields);
    // Writes buffered records and the header, closes. Closing a closed table succeeds.
    Result close();
    // Writes buffered records and the header's record count, keeps the file open.
    Result flush();
    bool isOpen() const;
    const std::string& hostPath() const;

    // Date of last update that create, append and flush put in the header (default: today, UTC).
    void setUpdateDate(Date date);
    // How long open, flush and the record edits wait for another process's lock on the file
    // (default 5 minutes); then they fail with LockFailed.
    void setLockWait(std::chrono::milliseconds limit);

    // --- records ---
    std::int32_t recordCount() const;
    std::int32_t recordNumber() const;  // the current record; 0 before the first goTo
    bool eof() const;                   // a skip went past the last record
    bool bof() const;                   // a skip went before the first record
    // Reads the record into the buffer; 0 or less blanks the buffer (no current record).
    Result goTo(std::int32_t record);
    // Moves by count records and reads the one reached; EndOfFile (buffer blank) past either end.
    Result skip(std::int32_t count = 1);
    // Appends the record buffer as the new last record (not deleted); it becomes current.
    Result append();
    // Forgets the appended records that have not reached the file yet (a run that ends
    // abnormally takes nothing to the shared file).
    void dropAppended();
    // The records the last flush (or close) wrote, [first, end); empty before any.
    RecordSpan lastCommitted() const;
    // Cuts the file back to its first recordCount records (under the lock); for taking an
    // output file back to what it held before a failed run.
    Result truncate(std::int32_t recordCount);
    // Takes back records this process appended, [first, end) per span, without touching
    // what others appended: under one exclusive lock, a single span that ends the file is
    // cut off (the header counts first - 1 records); otherwise every record of the spans
    // gets the deletion flag '*', so readers skip them and later records keep their place.
    Result withdrawRecords(const std::vector<RecordSpan>& spans);

    char* recordBuffer();  // recordWidth() bytes; byte 0 is the deletion flag (' ' or '*')
    const char* recordBuffer() const;
    int recordWidth() const;
    void blankRecord();  // fills the record buffer with blanks
    bool deleted() const;

    LockMode setLockMode(LockMode mode);  // returns the previous mode
    LockMode lockMode() const;

    // --- fields; a field reference is its position, 1 = first ---
    int fieldCount() const;
    int fieldByName(std::string_view name) const;  // case ignored; -1 when absent
    int fieldByPosition(int position) const;       // position, or -1 outside 1..fieldCount
    const FieldInfo& field(int ref) const;         // an empty FieldInfo for a bad reference
    const std::string& fieldName(int ref) const;

    // The field's bytes as they stand (blank-padded; a date as YYYYMMDD); "" for a bad reference.
    std::string fieldText(int ref) const;
    // The contents as a decimal number; a D field gives its day number (see day_number.h).
    std::int16_t fieldInt(int ref) const;  // low 16 bits of fieldLong
    std::int32_t fieldLong(int ref) const;
    double fieldReal(int ref) const;

    // Text cut to the field's width or padded with blanks (numeric fields right-aligned).
    void replaceText(int ref, std::string_view text);
    // Number right-aligned with the field's decimals; one too wide fills the field with '*'.
    // A D field takes a day number.
    void replaceNumber(int ref, double value);
    // A whole number exactly as it is, even past what a real holds (64-bit sizes), with the
    // field's decimals as zeros; '*'s when too wide. Other than N fields: as replaceNumber.
    void replaceInteger(int ref, std::int64_t value);

private:
    Result cutBack(std::int32_t recordCount);
    Result commitLocked();
    Result stagePending();
    Result editLocked(const std::function<Result(std::uint32_t onDisk, std::int64_t size)>& edit);
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace qor::dbase

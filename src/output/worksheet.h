// The worksheet file layer: creates or extends a release 1A (WKS) or release 2 (WK1)
// worksheet file and writes label and number cells. Its errors are numbered; each one is
// kept in the handle and shown at once on standard output.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qor::platform {
class DosFileSystem;
class File;
}  // namespace qor::platform

namespace qor::output::wks {

inline constexpr int RecordBof = 0;
inline constexpr int RecordEof = 1;
inline constexpr int RecordName = 11;
inline constexpr int RecordNumber = 14;
inline constexpr int RecordLabel = 15;
inline constexpr int RecordRangeName = 71;
inline constexpr int VersionWks = 1028;
inline constexpr int VersionWk1 = 1030;
inline constexpr std::size_t MaxBody = 2067;
inline constexpr std::size_t MaxLabel = 240;
inline constexpr std::uint8_t DefaultFormat = 127;  // unprotected, default display format
inline constexpr int RowsWks = 2048;
inline constexpr int RowsWk1 = 8192;

inline constexpr int ErrorRowOutOfRange = 24;
inline constexpr int ErrorClose = 25;
inline constexpr int ErrorRead = 27;
inline constexpr int ErrorWrite = 32;
inline constexpr int ErrorNoNames = 37;
inline constexpr int ErrorOpen = 38;
inline constexpr int ErrorNotWorksheet = 39;
inline constexpr int ErrorPosition = 41;

struct RangeName {
    std::string name;
    int firstColumn = 0, firstRow = 0, lastColumn = 0, lastRow = 0;
};

struct Handle {
    std::unique_ptr<platform::File> file;
    // While an existing sheet is extended: the sheet itself, unlocked; `file` is then the
    // staging file the new cells go to until commitExtension copies them in.
    std::unique_ptr<platform::File> target;
    int systemError = 0;  // errno of the last failed write
    char mode = 'w';      // 'r' read, 'w' write
    int lastError = 0;
    int version = VersionWks;
    // The record being read or written.
    std::uint16_t type = 0;
    std::uint16_t length = 0;
    std::array<std::uint8_t, MaxBody> body{};
    // The read buffer.
    std::vector<std::uint8_t> readBuffer;
    std::size_t readPosition = 0;
    std::size_t readLeft = 0;
    std::int64_t consumed = 0;  // file bytes handed out by the reads so far
    int column = 0, row = 0;    // of the last cell record read
    int highestRow = -1;        // of every cell record read; -1 when none
    int highestColumn = -1;     // likewise
    // How long an extension waits for the sheet's lock; a lock not granted by then fails
    // the open or the copy with systemError EAGAIN.
    std::chrono::milliseconds lockWait{std::chrono::minutes(5)};
    // Range names of the worksheet, in 128 chains by the sum of the name's codes.
    std::array<std::vector<RangeName>, 128> rangeNames;

    Handle();
    ~Handle();
    int rowLimit() const { return version == VersionWk1 ? RowsWk1 : RowsWks; }
};

// The text of a worksheet error ("wkser: invalid error value" for an unknown number).
std::string_view errorText(int number);
// Stores the error in the handle (when there is one) and shows it on standard output.
void showError(Handle* handle, int number);

// An empty input name creates the output file; an input name equal to the output name
// extends that file. Null on failure (the error has been shown).
std::unique_ptr<Handle> WKSOPEN(platform::DosFileSystem& files, std::string_view inputName, std::string_view outputName,
                                std::chrono::milliseconds lockWait = std::chrono::minutes(5));

// The bytes of a new sheet that holds only the field names on row 0 and the ruling line on
// row 1: what the first of many appending runs puts in place. The release follows the name
// (WK1 or WKS).
std::string emptySheet(std::string_view name, const std::vector<std::string>& fieldNames);
bool WKSLABEL(Handle& handle, char format, int column, int row, std::string_view text);
bool WKSNUMBER(Handle& handle, char format, int column, int row, double value);
bool WKSWREC(Handle& handle);
bool WKSNEXTR(Handle& handle);
int WKSCLOSE(Handle& handle);  // 0 or the error number

// Where an extension's cells went in the sheet: [first, end) in bytes.
struct CopiedSpan {
    std::int64_t first = 0;
    std::int64_t end = 0;
};

// Copies the staged cells of an extension into the sheet under one exclusive lock and closes
// both files. The cells go after the sheet's end-of-file record with a new one behind them,
// and only then is the old end record replaced by the first cell's header, so a run killed
// at any moment leaves the sheet ending where it ended; what such a run left past the end
// record is cut off first. When other workstations extended the sheet since the open, the
// cells move down by the rows they added (`plannedFirstRow` is the row the extension's first
// cell was meant for). A copy that fails leaves the sheet as it was. 0 or the error number
// (shown).
int commitExtension(Handle& handle, int plannedFirstRow, CopiedSpan& copied);

}  // namespace qor::output::wks

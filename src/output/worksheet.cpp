/*
 * Writes and extends spreadsheet files made of records, each a 4-byte header of type and length
 * before its body. A Handle carries the current record between the cell makers, which fill it, and
 * WKSWREC and readRecord, which move it to and from the file. WKSOPEN either makes a sheet,
 * finished by WKSCLOSE, or reads an existing one and sends new cells to a staging file. Such an
 * extension reaches the sheet only through commitExtension, which copies the cells in past the end
 * under an exclusive lock. Errors go through showError, which prints them and notes the number in
 * the handle if there is one.
 */
#include "output/worksheet.h"

#include "platform/console_streams.h"
#include "platform/dos_files.h"
#include "platform/file.h"
#include "platform/staging_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qor::output::wks {
namespace {

constexpr std::size_t ReadChunk = 4096;
constexpr std::size_t NameField = 16;

// Error n is entry n - 1: error 1 is the duplicate name, 7 the invalid one. An entry put in
// between would shift the text of each later number.
constexpr const char* errorTexts[] = {
    "Duplicate range name",
    "No space for new symbol entry (malloc)",
    "No space for range name (malloc)",
    "Bad character in formula",
    "Bad column specified in formula",
    "Bad row specified in formula",
    "Invalid range name",
    "Internal error 1: range symbol table error",
    "Internal error 2: range symbol table error",
    "No room to malloc string",
    "String is too long",
    "Real is too long, or has invalid format",
    "Output buffer exhausted",
    "Syntax error",
    "Bad function name",
    "Out of space in output buffer",
    "Function has wrong number of arguments",
    "No room in decode output buffer",
    "Out of reconstruct string stack space",
    "Evaluation stack overflow",
    "Bad evaluation stack entry",
    "Unimplemented operator or function",
    "WKSACOL: Column out of range",
    "WKSAROW: Row out of range",
    "WKSCLOSE: Error closing file",
    "WKSFORM: Encoded formula too long",
    "WKSNEXTR: Read Error",
    "WKSRANG: lseek Error",
    "WKSSUMT: exceeded maximum formula size",
    "WKSSUMT: column out of range",
    "WKSSUMT: row out of range",
    "WKSWREC: Write Error",
    "WPARM11: column out of range",
    "WPARM11: width out of range",
    "WSCANF: lseek Error",
    "WKSNEXTC: Lotus Worksheet Unsorted",
    "WKSOPEN: Both worksheet names are empty",
    "WKSOPEN: Error opening file",
    "WKSOPEN: Not WKS or WK1 file",
    "WKSOPEN: Error closing file",
    "WKSOPEN: Cannot position on the end of file record",
};

constexpr std::string_view labelPrefixes = "'\"^\\|";

std::uint8_t formatByte(char format) { return format == ' ' ? 0xFF : static_cast<std::uint8_t>(format); }

// Low byte first, whatever the machine's own order: 300 (0x012C) is stored as 2C 01. Higher bits
// are dropped, so a caller has to keep values within 16 bits.
void put16(std::uint8_t* at, int value) {
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

int get16(const std::uint8_t* at) { return at[0] | (at[1] << 8); }

bool fail(Handle& handle, int number) {
    showError(&handle, number);
    return false;
}

// The record layout this layer writes for a cell: format, column, row.
void cellHeader(Handle& handle, int type, std::size_t length, char format, int column, int row) {
    // The body's byte 0 is the format, bytes 1 and 2 the column, 3 and 4 the row, and the value
    // begins at 5. Readers therefore ask for a length of at least 5 before they use column or row.
    handle.type = static_cast<std::uint16_t>(type);
    handle.length = static_cast<std::uint16_t>(length);
    handle.body[0] = formatByte(format);
    put16(&handle.body[1], column);
    put16(&handle.body[3], row);
}

// One request can span several chunk reads. consumed counts the bytes handed out, not those read
// ahead, which lets scanToEnd and copyStaged use it as a file offset. On false, `out` may be
// partly filled.
bool readBytes(Handle& handle, std::uint8_t* out, std::size_t count) {
    while (count > 0) {
        if (handle.readLeft == 0) {
            handle.readBuffer.resize(ReadChunk);
            const auto got = handle.file->read(handle.readBuffer.data(), ReadChunk);
            if (got <= 0) return false;
            handle.readPosition = 0;
            handle.readLeft = static_cast<std::size_t>(got);
        }
        const std::size_t take = std::min(count, handle.readLeft);
        std::memcpy(out, handle.readBuffer.data() + handle.readPosition, take);
        handle.readPosition += take;
        handle.readLeft -= take;
        handle.consumed += static_cast<std::int64_t>(take);
        out += take;
        count -= take;
    }
    return true;
}

// Reads the next record into the handle; false on a short read or a body too long.
bool readRecord(Handle& handle) {
    std::uint8_t header[4];
    if (!handle.file || !readBytes(handle, header, sizeof header)) return false;
    handle.type = static_cast<std::uint16_t>(get16(header));
    handle.length = static_cast<std::uint16_t>(get16(header + 2));
    return handle.length <= MaxBody && readBytes(handle, handle.body.data(), handle.length);
}

bool printable(char c) { return c >= 32 && c <= 126; }

// Registers the range name of a name record: error 7 for a name that cannot be one, error 1
// for the same name twice.
bool registerRangeName(Handle& handle) {
    if (handle.length < NameField) return fail(handle, 7);
    const char* raw = reinterpret_cast<const char*>(handle.body.data());
    RangeName range;
    // A name that fills all 16 bytes has no terminating zero, so the search for one is bounded.
    range.name.assign(raw, strnlen(raw, NameField));
    if (range.name.empty() || !printable(range.name[0]) || (range.name.size() > 1 && !printable(range.name[1])))
        return fail(handle, 7);
    if (handle.length >= NameField + 8) {
        range.firstColumn = get16(&handle.body[16]);
        range.firstRow = get16(&handle.body[18]);
        range.lastColumn = get16(&handle.body[20]);
        range.lastRow = get16(&handle.body[22]);
    }
    // The byte sum picks the chain: AB and BA both give 131 and share one, so the full names are
    // compared before a duplicate is reported.
    unsigned sum = 0;
    for (char c : range.name) sum += static_cast<unsigned char>(c);
    auto& chain = handle.rangeNames[sum % handle.rangeNames.size()];
    for (const RangeName& known : chain)
        if (known.name == range.name) return fail(handle, 1);
    chain.push_back(std::move(range));
    return true;
}

// Judges by what follows the first dot of the whole path: sheet.wk1 matches, a.b.wk1 does not.
// Only the two letters after the dot need upper-casing, as the third character is a digit.
bool isWk1Name(std::string_view path) {
    const auto dot = path.find('.');
    if (dot == std::string_view::npos) return false;
    std::string rest(path.substr(dot));
    for (std::size_t i = 1; i < 3 && i < rest.size(); ++i)
        if (rest[i] >= 'a' && rest[i] <= 'z') rest[i] = static_cast<char>(rest[i] - 32);
    return rest == ".WK1";
}

std::unique_ptr<Handle> createFile(platform::DosFileSystem& files, std::string_view name) {
    auto handle = std::make_unique<Handle>();
    const std::string path(name);
    if (files.attributes(path)) files.remove(path);
    handle->file = files.open(path, platform::OpenMode::Create);
    if (!handle->file) {
        // The error number is saved first, since showError writes to the console and may change
        // errno, which the caller gets.
        const int error = files.lastError();
        showError(handle.get(), ErrorOpen);
        errno = error;
        return nullptr;
    }
    handle->mode = 'w';
    handle->version = isWk1Name(name) ? VersionWk1 : VersionWks;
    handle->type = RecordBof;
    handle->length = 2;
    put16(handle->body.data(), handle->version);
    if (!WKSWREC(*handle)) {
        handle->file->close();
        files.remove(path);  // a sheet without its first record is no sheet
        errno = handle->systemError;
        return nullptr;
    }
    return handle;
}

std::unique_ptr<Handle> extendFile(platform::DosFileSystem& files, std::string_view name,
                                   std::chrono::milliseconds lockWait) {
    auto handle = std::make_unique<Handle>();
    handle->lockWait = lockWait;
    handle->file = files.open(std::string(name), platform::OpenMode::ReadWrite);
    if (!handle->file) {
        const int error = files.lastError();
        showError(handle.get(), ErrorOpen);
        errno = error;
        return nullptr;
    }
    // Read under a shared lock, so no extension is half copied in meanwhile.
    if (!handle->file->lockWithin(false, lockWait) && errno == EAGAIN) {
        handle->systemError = EAGAIN;
        showError(handle.get(), ErrorOpen);
        errno = EAGAIN;
        return nullptr;
    }
    handle->mode = 'r';
    const bool read = readRecord(*handle);
    const int version = get16(handle->body.data());
    if (!read || handle->type != RecordBof || handle->length != 2 || (version != VersionWks && version != VersionWk1)) {
        showError(handle.get(), ErrorNotWorksheet);
        return nullptr;
    }
    handle->version = version;
    while (true) {
        // WKSNEXTR, not readRecord, so that the handle leaves the loop with the highest row and
        // column in use. A file that stops before its end record fails here as a read error.
        if (!WKSNEXTR(*handle)) return nullptr;
        if (handle->type == RecordEof) break;
        if ((handle->type == RecordName || handle->type == RecordRangeName) && !registerRangeName(*handle))
            return nullptr;
    }
    // Others may extend the sheet from here on; commitExtension scans it again and moves the
    // staged rows to fit.
    handle->file->unlock();
    // The new cells collect beside the sheet until the close.
    auto staging = platform::createStagingFile(handle->file->hostPath());
    if (!staging) {
        handle->systemError = errno;
        showError(handle.get(), ErrorOpen);
        errno = handle->systemError;
        return nullptr;
    }
    handle->target = std::move(handle->file);
    handle->file = std::move(staging);
    // The bytes still buffered came from the sheet, not from the staging file now in its place.
    handle->readLeft = 0;
    handle->mode = 'w';
    return handle;
}

struct SheetEnd {
    std::int64_t endRecord = 0;  // offset of the end-of-file record
    int highestRow = -1;
};

// Walks a sheet from its start to its end-of-file record; none when it is no sheet.
bool scanToEnd(Handle& scan, SheetEnd& end) {
    scan.readLeft = 0;
    scan.consumed = 0;
    if (!scan.file->seek(0) || !readRecord(scan) || scan.type != RecordBof) return false;
    while (readRecord(scan)) {
        if ((scan.type == RecordNumber || scan.type == RecordLabel) && scan.length >= 5)
            end.highestRow = std::max(end.highestRow, get16(&scan.body[3]));
        if (scan.type == RecordEof) {
            // consumed already includes the end record's 4-byte header, so the record began 4
            // bytes earlier.
            end.endRecord = scan.consumed - 4;
            end.highestRow = std::max(end.highestRow, -1);
            return true;
        }
    }
    return false;
}

// As long as a record header, so commitExtension can replace it in place with the first new
// record's header.
constexpr std::uint8_t EndRecord[4] = {RecordEof, 0, 0, 0};
constexpr std::size_t CopyPiece = std::size_t{64} * 1024;

// Copies the staged records to `at` and on, rows moved by `shift`, keeping back the first
// record's 4 header bytes in `head`. 0 or the error number.
int copyStaged(Handle& staged, platform::File& sheet, std::int64_t at, int shift, int rowLimit,
               std::array<std::uint8_t, 4>& head, std::int64_t& copied) {
    staged.readLeft = 0;
    staged.consumed = 0;
    const std::int64_t size = staged.file->size();
    if (size < 4 || !staged.file->seek(0)) return ErrorRead;
    std::vector<std::uint8_t> out;
    bool first = true;
    auto put = [&]() {
        const bool ok = out.empty() || (sheet.seek(at) && sheet.write(out.data(), out.size()));
        at += static_cast<std::int64_t>(out.size());
        copied += static_cast<std::int64_t>(out.size());
        out.clear();
        return ok;
    };
    // The staging file has no end record, so its size ends the loop, and a record cut short is a
    // read error.
    while (staged.consumed < size) {
        if (!readRecord(staged)) return ErrorRead;
        if ((staged.type == RecordNumber || staged.type == RecordLabel) && staged.length >= 5) {
            // get16 is never negative but a shift can be, so both bounds are tested before put16
            // would wrap the row.
            const int row = get16(&staged.body[3]) + shift;
            if (row < 0 || row >= rowLimit) return ErrorRowOutOfRange;
            put16(&staged.body[3], row);
        }
        std::uint8_t header[4];
        put16(header, staged.type);
        put16(header + 2, staged.length);
        // The first header is counted but kept back: writing it is the caller's last step, the one
        // that makes the new records part of the sheet.
        if (first) {
            std::copy(header, header + 4, head.begin());
            copied += 4;
            first = false;
        } else {
            out.insert(out.end(), header, header + 4);
        }
        out.insert(out.end(), staged.body.begin(), staged.body.begin() + staged.length);
        if (out.size() >= CopyPiece && !put()) return ErrorWrite;
    }
    out.insert(out.end(), EndRecord, EndRecord + 4);
    const bool ok = put();
    copied -= 4;  // the new end record is no cell
    return ok ? 0 : ErrorWrite;
}

}  // namespace

// The old end record stays in place while the new cells are written behind it, so a reader still
// finds the old sheet. Overwriting that record with the first new header then links them all in at
// once. With the end record at 1000 and one staged label of 13 bytes, its 9-byte body goes to
// 1004, a new end record to 1013, its header to 1000, and `copied` is 1000 to 1013. The handle
// gives up its files here, so nothing can be written through it afterwards; `copied` is set only
// when staged cells went in.
int commitExtension(Handle& handle, int plannedFirstRow, CopiedSpan& copied) {
    if (!handle.target) return WKSCLOSE(handle);
    Handle scan;
    scan.file = std::move(handle.target);
    Handle staged;
    staged.file = std::move(handle.file);
    platform::File& sheet = *scan.file;
    int error = 0;
    if (!sheet.lockWithin(true, handle.lockWait) && errno == EAGAIN) {
        handle.systemError = EAGAIN;
        staged.file->close();
        sheet.close();
        showError(&handle, ErrorWrite);
        return ErrorWrite;
    }
    platform::removeStaleStagingFiles(sheet.hostPath());
    SheetEnd end;
    if (!scanToEnd(scan, end)) {
        error = ErrorNotWorksheet;
    } else if (staged.file->size() > 0) {
        const std::int64_t tail = end.endRecord + 4;
        if (sheet.size() > tail) sheet.truncate(tail);  // what a killed run left past the end
        // Rows were given out from plannedFirstRow, but the sheet may have grown since. With row
        // 11 now the highest and 10 planned, the shift is 2 and a cell staged for row 10 lands on
        // row 12.
        const int shift = (end.highestRow >= 0 ? end.highestRow + 1 : 0) - plannedFirstRow;
        std::array<std::uint8_t, 4> head{};
        std::int64_t bytes = 0;
        error = copyStaged(staged, sheet, tail, shift, handle.rowLimit(), head, bytes);
        // The cells have to be on disk before the header that makes them reachable; the other way
        // round, a crash could leave a header leading into missing data.
        if (error == 0 && !sheet.sync()) error = ErrorWrite;
        if (error == 0 && !(sheet.seek(end.endRecord) && sheet.write(head.data(), head.size()) && sheet.sync()))
            error = ErrorWrite;
        if (error != 0) {
            // Back to the old sheet: the tail is cut and the end record rewritten, as its bytes
            // may already hold the new header. errno is read before these calls can change it.
            handle.systemError = error == ErrorWrite ? errno : 0;
            sheet.truncate(tail);
            if (sheet.seek(end.endRecord)) sheet.write(EndRecord, sizeof EndRecord);
        } else {
            copied = {end.endRecord, end.endRecord + bytes};
        }
    }
    sheet.unlock();
    staged.file->close();
    if (!sheet.close() && error == 0) error = ErrorClose;
    if (error != 0) showError(&handle, error);
    return error;
}

Handle::Handle() = default;
Handle::~Handle() = default;

std::string_view errorText(int number) {
    if (number < 1 || number > static_cast<int>(std::size(errorTexts))) return "wkser: invalid error value";
    return errorTexts[number - 1];
}

void showError(Handle* handle, int number) {
    if (handle) handle->lastError = number;
    platform::writeStandardStream(platform::ConsoleStream::Output, "\n*** WKS error " + std::to_string(number) + " - " +
                                                                       std::string(errorText(number)) + "\n");
}

// A given input name means extending. The file opened is then the output name if there is one, so
// the input name is opened only when it stands alone.
std::unique_ptr<Handle> WKSOPEN(platform::DosFileSystem& files, std::string_view inputName, std::string_view outputName,
                                std::chrono::milliseconds lockWait) {
    if (inputName.empty() && outputName.empty()) {
        showError(nullptr, ErrorNoNames);
        return nullptr;
    }
    if (inputName.empty()) return createFile(files, outputName);
    return extendFile(files, outputName.empty() ? inputName : outputName, lockWait);
}

namespace {

// A file in memory, for building a sheet's bytes with the record writer.
class MemoryFile final : public platform::File {
public:
    std::int64_t read(void*, std::size_t) override { return 0; }
    bool write(const void* data, std::size_t count) override {
        bytes.append(static_cast<const char*>(data), count);
        return true;
    }
    bool seek(std::int64_t) override { return false; }
    std::int64_t tell() override { return static_cast<std::int64_t>(bytes.size()); }
    std::int64_t size() override { return static_cast<std::int64_t>(bytes.size()); }
    bool truncate(std::int64_t) override { return false; }
    bool flush() override { return true; }
    bool lock(bool) override { return true; }
    bool unlock() override { return true; }
    bool close() override { return true; }
    const std::string& hostPath() const override { return bytes; }
    std::string bytes;
};

}  // namespace

std::string emptySheet(std::string_view name, const std::vector<std::string>& fieldNames) {
    Handle handle;
    auto memory = std::make_unique<MemoryFile>();
    // The handle owns the file; this reference keeps its bytes within reach until they are moved
    // out, which has to come before the reset.
    MemoryFile& sheet = *memory;
    handle.file = std::move(memory);
    handle.version = isWk1Name(name) ? VersionWk1 : VersionWks;
    handle.type = RecordBof;
    handle.length = 2;
    put16(handle.body.data(), handle.version);
    WKSWREC(handle);
    for (std::size_t i = 0; i < fieldNames.size(); ++i)
        WKSLABEL(handle, DefaultFormat, static_cast<int>(i), 0, fieldNames[i]);
    // Row 1 rules off the names: the backslash is itself a label prefix and repeats the dash
    // across the cell.
    for (std::size_t i = 0; i < fieldNames.size(); ++i) WKSLABEL(handle, DefaultFormat, static_cast<int>(i), 1, "\\-");
    handle.type = RecordEof;
    handle.length = 0;
    WKSWREC(handle);
    std::string bytes = std::move(sheet.bytes);
    handle.file.reset();
    return bytes;
}

// The length covers 5 cell bytes, the prefixed text and a closing zero. NAME becomes 'NAME, 5
// characters, so the length is 11 and the zero is at body byte 10. Text past MaxLabel, prefix
// included, is cut off.
bool WKSLABEL(Handle& handle, char format, int column, int row, std::string_view text) {
    std::string label(text);
    if (label.empty() || labelPrefixes.find(label[0]) == std::string_view::npos)
        label = std::string(1, '\'').append(text);
    if (label.size() > MaxLabel) label.resize(MaxLabel);
    cellHeader(handle, RecordLabel, 6 + label.size(), format, column, row);
    std::memcpy(&handle.body[5], label.data(), label.size());
    handle.body[5 + label.size()] = 0;
    return WKSWREC(handle);
}

bool WKSNUMBER(Handle& handle, char format, int column, int row, double value) {
    cellHeader(handle, RecordNumber, 13, format, column, row);
    std::uint8_t bytes[8];
    std::memcpy(bytes, &value, sizeof bytes);  // IEEE 754, little-endian on this machine
    std::memcpy(&handle.body[5], bytes, sizeof bytes);
    return WKSWREC(handle);
}

// Header and body go out in one write. The length must not pass MaxBody, the room in the local
// buffer.
bool WKSWREC(Handle& handle) {
    std::uint8_t record[4 + MaxBody];
    put16(record, handle.type);
    put16(record + 2, handle.length);
    std::memcpy(record + 4, handle.body.data(), handle.length);
    if (!handle.file || !handle.file->write(record, 4 + std::size_t{handle.length})) {
        handle.systemError = errno;
        return fail(handle, ErrorWrite);
    }
    handle.lastError = 0;
    return true;
}

// Records other than numbers and labels leave column and row at the last cell's values.
bool WKSNEXTR(Handle& handle) {
    if (!readRecord(handle)) return fail(handle, ErrorRead);
    if ((handle.type == RecordNumber || handle.type == RecordLabel) && handle.length >= 5) {
        handle.column = get16(&handle.body[1]);
        handle.row = get16(&handle.body[3]);
        if (handle.row > handle.highestRow) handle.highestRow = handle.row;
        if (handle.column > handle.highestColumn) handle.highestColumn = handle.column;
    }
    handle.lastError = 0;
    return true;
}

// A handle without a file closes as success, so a second call does nothing. The file is closed and
// dropped even when the end record failed; if both fail, ErrorClose is returned.
int WKSCLOSE(Handle& handle) {
    if (!handle.file) return 0;
    bool ok = true;
    if (handle.mode == 'w') {
        handle.type = RecordEof;
        handle.length = 0;
        ok = WKSWREC(handle);
    }
    const bool closed = handle.file->close();
    handle.file.reset();
    if (!closed) {
        showError(&handle, ErrorClose);
        return ErrorClose;
    }
    return ok ? 0 : ErrorWrite;
}

}  // namespace qor::output::wks

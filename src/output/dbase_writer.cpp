// The dBASE writer: one data file record per dataset record, on the dBASE library.
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "dbase/dbf_header.h"
#include "dbase/table.h"
#include "output/data_file.h"
#include "output/dbase_message.h"
#include "output/output_lifecycle.h"
#include "output/writer.h"
#include "platform/machine.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace qor::output {
namespace {

namespace at {
// The positions this file's messages and traces name: numbers fixed once, so that a
// message stays the same when the code around it moves.
enum Position : int {
    OpenForAppend = 80,
    AppendRecord = 114,
};
}  // namespace at

struct StampKinds {
    bool time = false;
    bool identity = false;
    bool description = false;
};

StampKinds stampsOf(const dbase::Table& table) {
    StampKinds kinds;
    for (int i = 1; i <= table.fieldCount(); ++i) {
        const std::string& name = table.fieldName(table.fieldByPosition(i));
        kinds.time = kinds.time || core::caselessEqual(name, "TSDATE") || core::caselessEqual(name, "TSTIME");
        kinds.identity = kinds.identity || core::caselessEqual(name, "USERCOMPID") ||
                         core::caselessEqual(name, "USERNAME") || core::caselessEqual(name, "USERMISCID");
        kinds.description = kinds.description || core::caselessEqual(name, "DESC");
    }
    return kinds;
}

// The dBASE library opens host files itself, so the DOS rule that a read-only file is
// never written is kept here.
bool isReadOnly(Run& run, const std::string& path) {
    const auto attributes = run.machine.files().attributes(path);
    return attributes && !(*attributes & platform::attr::Directory) && (*attributes & platform::attr::ReadOnly);
}

// A status file is extended only by a run that writes the same stamp fields.
bool stampsMatch(Run& run, const dbase::Table& table) {
    const StampKinds has = stampsOf(table);
    const bool match = has.time == core::optionGiven(run, opt::TIMESTAMP) &&
                       has.identity == core::optionGiven(run, opt::ID) &&
                       has.description == core::optionGiven(run, opt::DESC);
    if (!match) core::report(run, msg::InvalidStampOptions);
    return match;
}

class DbaseWriter : public Writer {
public:
    bool open(Run& run, const WriterOpen& request, const RecordBuffer& record) override {
        const auto host = run.machine.files().hostPath(request.path);
        if (!host) {
            core::report(run, msg::OpenOrReadError, request.path);
            return false;
        }
        hostPath_ = *host;
        dosPath_ = request.path;
        if (isReadOnly(run, request.path)) {
            core::report(run, msg::OpenOrReadError, request.path, std::to_string(EACCES));
            return false;
        }
        if (platform::refusedNameAt(hostPath_)) endOnRefusedName(run, request.path);
        const platform::DateTime now = run.machine.dos().now();
        table_.setUpdateDate({now.year, now.month, now.day});
        table_.setLockWait(lockWait(run));
        const dbase::Result result =
            request.append ? openDataFile(run, dosPath_, table_, "dbase", at::OpenForAppend, dbase::OpenMode::Update)
                           : inDosTerms(table_.create(*host, specsOf(record)), hostPath_, dosPath_);
        if (!result && platform::isRefusedName(result.systemError())) endOnRefusedName(run, request.path);
        if (!result && result.code() == dbase::ErrorCode::LockFailed && result.systemError() == EAGAIN)
            endOnLockWait(run, request.path);
        if (!result && result.systemError() != 0) endOnWriteFailure(run, result.message(), result.systemError());
        if (!result) {
            core::report(run, msg::OpenOrReadError, result.message());
            return false;
        }
        if (!request.append) noteMade(run);
        const bool layoutFits =
            !request.append || ((!run.statusRun || stampsMatch(run, table_)) && typesMatch(run, request.path, record));
        if (!layoutFits) {
            table_.close();
            return false;
        }
        appending_ = request.append;
        mapFields(record, request.append);
        table_.blankRecord();
        return true;
    }

    bool write(Run& run, const RecordBuffer& record, std::uint32_t) override {
        for (std::size_t i = 0; i < record.fields.size(); ++i) {
            if (!record.hasValue(i)) continue;
            const int ref = fileField_[i];
            if (ref < 0) continue;
            if (record.marks[i] == 'N')
                putNumber(ref, record.numbers[i]);
            else
                table_.replaceText(ref, record.texts[i]);
        }
        const dbase::Result result = table_.append();
        if (!result && result.systemError() != 0)
            endOnWriteFailure(run, dosMessage(result, hostPath_, dosPath_), result.systemError());
        if (!result) {
            core::reportUnexpectedReturn(run, "D4", result.number(), "dbase", at::AppendRecord);
            return true;  // the failed record still counts
        }
        table_.blankRecord();
        return true;
    }

    // The records of an append reach the shared file here, all at once; a file that cannot
    // take them all is left as it was.
    bool close(Run& run) override {
        dbase::Result result = table_.flush();
        if (!result && result.code() == dbase::ErrorCode::LockFailed && result.systemError() == EAGAIN) {
            table_.dropAppended();
            table_.close();
            endOnLockWait(run, dosPath_);
        }
        const dbase::RecordSpan written = table_.lastCommitted();
        if (result && appending_ && written.end > written.first) noteAppended(run, written.first, written.end);
        const dbase::Result closed = table_.close();
        if (result) result = closed;
        if (!result)
            core::report(run, msg::OpenOrReadError, dosMessage(result, hostPath_, dosPath_),
                         std::to_string(result.systemError()));
        return result.ok();
    }

    void discardPending(Run&) override { table_.dropAppended(); }

    // The date of last update (bytes 1 to 3) differs from run to run.
    bool isLeftover(const std::string& existing, const std::string& form) const override {
        if (existing.size() >= form.size()) return false;
        for (std::size_t i = 0; i < existing.size(); ++i)
            if ((i < 1 || i > 3) && existing[i] != form[i]) return false;
        return true;
    }

    std::optional<std::string> emptyForm(Run& run, const std::string& path, const RecordBuffer& record) override {
        dbase::DbfLayout layout;
        if (!dbase::layoutFields(specsOf(record), path, layout)) return std::nullopt;
        const platform::DateTime now = run.machine.dos().now();
        const std::vector<unsigned char> header = dbase::encodeHeader(layout, {now.year, now.month, now.day});
        std::string bytes(header.begin(), header.end());
        bytes.push_back(static_cast<char>(dbase::kFileEnd));
        return bytes;
    }

private:
    // An existing file's field of a dataset field's name must hold that kind of value: text
    // written into a numeric, date or logical field would leave a file no reader accepts.
    bool typesMatch(Run& run, const std::string& path, const RecordBuffer& record) {
        for (const FieldDef& f : record.fields) {
            const int ref = table_.fieldByName(f.name);
            if (ref < 0) continue;
            const char type = table_.field(ref).type;
            if (type == f.type || (f.type == 'N' && type == 'F')) continue;
            core::report(
                run, msg::OpenOrReadError,
                path + ": field " + f.name + " is of type " + std::string(1, type) + ", not " + std::string(1, f.type));
            return false;
        }
        return true;
    }

    // The file field of each dataset field: a new file has the dataset's own layout; an
    // existing one is matched by name, so that a dataset laid out differently (stamp fields
    // the file lacks) never puts a value into another field.
    void mapFields(const RecordBuffer& record, bool existing) {
        fileField_.clear();
        for (std::size_t i = 0; i < record.fields.size(); ++i)
            fileField_.push_back(existing ? table_.fieldByName(record.fields[i].name)
                                          : table_.fieldByPosition(static_cast<int>(i) + 1));
    }

    // A whole number right-aligned in a numeric field without decimals, straight into the
    // record buffer; anything else (decimals, too wide, not a numeric field) goes through the
    // library's own formatting.
    void putNumber(int ref, std::int64_t value) {
        const dbase::FieldInfo& f = table_.field(ref);
        char digits[24];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
        const auto length = end - digits;
        if (f.type != 'N' || f.decimals != 0 || ec != std::errc{} || length > f.width) {
            table_.replaceNumber(ref, static_cast<double>(value));
            return;
        }
        char* at = table_.recordBuffer() + f.offset;
        std::memset(at, ' ', static_cast<std::size_t>(f.width - length));
        std::memcpy(at + (f.width - length), digits, static_cast<std::size_t>(length));
    }

    static std::vector<dbase::FieldSpec> specsOf(const RecordBuffer& record) {
        std::vector<dbase::FieldSpec> specs;
        for (const FieldDef& f : record.fields) specs.push_back({f.name, f.type, f.width, f.decimals});
        return specs;
    }

    dbase::Table table_;
    std::vector<int> fileField_;
    bool appending_ = false;
    std::string hostPath_;  // the open file, as the library names it and as the run does
    std::string dosPath_;
};

}  // namespace

std::unique_ptr<Writer> makeDbaseWriter() { return std::make_unique<DbaseWriter>(); }

}  // namespace qor::output

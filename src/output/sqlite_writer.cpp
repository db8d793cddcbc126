// The SQLite writer: the records of a run go into the dataset kind's table of one database
// file, with a row in the runs table, in one transaction.
//
// The records wait until the close, so a long scan holds no lock on the shared file: the
// first HeldRecords in memory, the rest of a longer run in a private temporary database
// (ATTACH ''), which the held ones then join. At the close one BEGIN IMMEDIATE ... COMMIT
// makes the schema where it is missing, puts the run's records in and adds its runs row. A
// run is therefore in the file whole or not at all, also when it is killed. Other writers
// wait for that short lock through SQLite's busy timeout, as long as LOCKWAIT says.
//
// The file keeps SQLite's rollback journal (no WAL): WAL needs shared memory that every
// writer maps, which a file on a network share cannot give, and the journal works on any
// file system that locks.
#include "core/messages.h"
#include "core/run.h"
#include "identity/identity.h"
#include "output/output_lifecycle.h"
#include "output/record_buffer.h"
#include "output/sql_schema.h"
#include "output/writer.h"
#include "platform/file.h"
#include "platform/machine.h"

#include "platform/sqlite_library.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qor::output {
namespace {

constexpr std::string_view StagingSchema = "staging";
// Records a run keeps in memory: a STATUS run's, a small listing's. Past them the run's
// records go to the staging database, so a long scan's stay out of memory.
constexpr std::size_t HeldRecords = 2048;

// A column's value as it is bound: NULL, a number or a text.
using ColumnValue = std::variant<std::monostate, std::int64_t, std::string>;
// A record's values by column, the run id left out.
using HeldRecord = std::vector<ColumnValue>;

// Only called once the writer's open found the library loaded.
const platform::Sqlite& sqlite() {
    std::string unused;
    return *platform::sqlite(unused);
}

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite().sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite().sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

std::string timeText(const platform::DateTime& t) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year % 10000, t.month % 100, t.day % 100,
                  t.hour % 100, t.minute % 100, t.second % 100);
    return text;
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string hostOf(Run& run) {
    const auto name = run.machine.dos().machineName();
    if (name && !trimmed(*name).empty()) return trimmed(*name);
    return trimmed(identity::identityStampValue(run, "COMPID"));
}

// The system's error number behind an SQLite result, for the write-failure message.
int errorNumber(sqlite3* db, int result) {
    switch (result & 0xFF) {
        case SQLITE_FULL: return ENOSPC;
        case SQLITE_READONLY: return EROFS;
        case SQLITE_PERM: return EACCES;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return EILSEQ;
        default: break;
    }
    const int system = db ? sqlite().sqlite3_system_errno(db) : 0;
    return system != 0 ? system : EIO;
}

class SqliteWriter : public Writer {
public:
    // Without SQLite the run ends before the file is made, emptied or shared.
    bool canWrite(Run& run, const std::string& path) override {
        std::string error;
        if (platform::sqlite(error)) return true;
        core::report(run, msg::FileOperationError, path, "open (" + error + ")");
        return false;
    }

    bool open(Run& run, const WriterOpen& request, const RecordBuffer& record) override {
        path_ = request.path;
        host_ = request.host;
        table_ = sqlTableOf(run.output.kind);
        if (!table_) {
            core::report(run, msg::InternalError,
                         "no database table for dataset kind " + std::to_string(static_cast<int>(run.output.kind)));
            return false;
        }
        if (!mapFields(run, record)) return false;
        const auto host = run.machine.files().hostPath(request.path);
        if (!host) {
            core::report(run, msg::OpenOrReadError, request.path, std::to_string(ENOENT));
            return false;
        }
        if (platform::refusedNameAt(*host)) endOnRefusedName(run, request.path);
        if (!request.append && !makeEmptyFile(run, request.path, *host)) return false;
        if (!openDatabase(run, *host)) return false;
        hostPathColumn_ = columnIndex(*table_, HostPathColumn);
        longNameColumn_ = columnIndex(*table_, LongNameColumn);
        startTime_ = timeText(run.machine.dos().now());
        runId_ = makeRunId();
        if (runId_.empty()) {
            core::report(run, msg::CallFailed, "getrandom", "run id");
            return false;
        }
        return true;
    }

    // An empty file is an empty SQLite database: the first of many runs puts it in place.
    bool carriesHostNames() const override { return host_; }

    std::optional<std::string> emptyForm(Run&, const std::string&, const RecordBuffer&) override {
        return std::string();
    }

    bool write(Run& run, const RecordBuffer& record, std::uint32_t) override {
        if (discarded_) return true;
        HeldRecord values = valuesOf(record);
        if (!stagedInsert_ && held_.size() < HeldRecords) {
            held_.push_back(std::move(values));
        } else {
            if (!stagedInsert_) startStaging(run);
            const int result = insertRecord(stagedInsert_.get(), values);
            if (result != SQLITE_DONE) failWrite(run, "cannot stage records", result);
        }
        ++records_;
        return true;
    }

    bool close(Run& run) override {
        if (!db_) return true;
        const bool ok = discarded_ || commitRun(run);
        stagedInsert_.reset();
        db_.reset();
        held_.clear();
        return ok;
    }

    void discardPending(Run&) override { discarded_ = true; }

private:
    // Each field of the record has its column (the stamp and unpacked fields included).
    bool mapFields(Run& run, const RecordBuffer& record) {
        columnOfField_.clear();
        for (const FieldDef& field : record.fields) {
            const auto column = columnIndex(*table_, field.name);
            if (!column) {
                core::report(run, msg::InternalError, "no column " + field.name + " in table " + table_->name);
                return false;
            }
            columnOfField_.push_back(static_cast<int>(*column));
        }
        return true;
    }

    // A file this run makes or replaces starts empty (what the existing-file rules allowed).
    // A journal a killed run of the old file left beside it goes too: SQLite would play it
    // back into the new one.
    bool makeEmptyFile(Run& run, const std::string& path, const std::string& host) {
        auto file = run.machine.files().open(path, platform::OpenMode::Create);
        if (!file) {
            const int error = run.machine.files().lastError();
            if (platform::isRefusedName(error)) endOnRefusedName(run, path);
            core::report(run, msg::OpenOrReadError, path, std::to_string(error));
            return false;
        }
        noteMade(run);
        if (!file->close()) return false;
        platform::removeHostFile(host + "-journal");  // none there: nothing to do
        return true;
    }

    bool openDatabase(Run& run, const std::string& host) {
        sqlite3* db = nullptr;
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
        const int opened = sqlite().sqlite3_open_v2(host.c_str(), &db, flags, nullptr);
        db_.reset(db);
        if (opened != SQLITE_OK) return refuseFile(run, "open", opened);
        sqlite().sqlite3_extended_result_codes(db, 1);
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(lockWait(run)).count();
        sqlite().sqlite3_busy_timeout(db, static_cast<int>(std::min<long long>(wait, 0x7FFFFFFF)));
        // Reading the schema is where a file that is no database, or a damaged one, shows.
        const int read = exec("SELECT count(*) FROM sqlite_master");
        if (read != SQLITE_OK) return refuseFile(run, "open", read);
        return true;
    }

    // The staging database, its table and insert; the held records go there first. One
    // transaction for the staged records, not one per record: it touches only the private
    // database, and the shared file takes no lock until the close.
    void startStaging(Run& run) {
        const std::string stage = "ATTACH '' AS " + quotedName(StagingSchema);
        int result = exec(stage.c_str());
        if (result == SQLITE_OK)
            result = exec(createTableStatement(*table_, SqlDialect::Sqlite, StagingSchema).c_str());
        if (result == SQLITE_OK) {
            stagedInsert_ = prepare(insertStatement(*table_, SqlDialect::Sqlite, StagingSchema));
            if (!stagedInsert_) result = sqlite().sqlite3_errcode(db_.get());
        }
        if (result == SQLITE_OK) result = exec("BEGIN");
        for (const HeldRecord& values : held_) {
            if (result != SQLITE_OK) break;
            result = insertRecord(stagedInsert_.get(), values);
            if (result == SQLITE_DONE) result = SQLITE_OK;
        }
        if (result != SQLITE_OK) failWrite(run, "cannot stage records", result);
        held_.clear();
        held_.shrink_to_fit();
    }

    // The file is left as it is: the message names it and what SQLite found.
    bool refuseFile(Run& run, const std::string& operation, int result) {
        const std::string why = db_ ? sqlite().sqlite3_errmsg(db_.get()) : sqlite().sqlite3_errstr(result);
        stagedInsert_.reset();
        db_.reset();
        core::report(run, msg::FileOperationError, path_, operation + " (" + why + ")");
        return false;
    }

    // Under the write lock: the schema where it is missing, the run's records, its runs row.
    bool commitRun(Run& run) {
        const bool staged = stagedInsert_ != nullptr;
        int result = staged ? exec("COMMIT") : SQLITE_OK;  // the staged records
        if (result == SQLITE_OK) result = exec("BEGIN IMMEDIATE");
        if ((result & 0xFF) == SQLITE_BUSY) {
            db_.reset();
            endOnLockWait(run, path_);
        }
        if (result == SQLITE_OK) result = createSchema();
        if (result == SQLITE_OK) result = staged ? copyStagedRecords() : insertHeldRecords();
        if (result == SQLITE_OK) result = insertRunRow(run);
        if (result == SQLITE_OK) result = exec("COMMIT");
        if (result == SQLITE_OK) return true;
        const std::string why = sqlite().sqlite3_errmsg(db_.get());
        const int error = errorNumber(db_.get(), result);
        exec("ROLLBACK");
        core::report(run, msg::OpenOrReadError,
                     path_ + ": cannot write records (" + why + ": " + std::strerror(error) + ")",
                     std::to_string(error));
        return false;
    }

    int createSchema() {
        for (const std::string& sql : createStatements(*table_, SqlDialect::Sqlite)) {
            const int result = exec(sql.c_str());
            if (result != SQLITE_OK) return result;
        }
        return SQLITE_OK;
    }

    int copyStagedRecords() {
        std::string columns;
        for (const SqlColumn& column : table_->columns) columns += quotedName(column.name) + ", ";
        columns += quotedName(RunIdColumn);
        const std::string sql = "INSERT INTO main." + quotedName(table_->name) + " (" + columns + ") SELECT " +
                                columns + " FROM " + quotedName(StagingSchema) + "." + quotedName(table_->name);
        return exec(sql.c_str());
    }

    int insertHeldRecords() {
        Statement insert = prepare(insertStatement(*table_, SqlDialect::Sqlite, "main"));
        if (!insert) return sqlite().sqlite3_errcode(db_.get());
        for (const HeldRecord& values : held_)
            if (const int result = insertRecord(insert.get(), values); result != SQLITE_DONE) return result;
        return SQLITE_OK;
    }

    // Binds a record's values and the run id and runs the insert: SQLITE_DONE when it is in.
    int insertRecord(sqlite3_stmt* insert, const HeldRecord& values) {
        sqlite().sqlite3_reset(insert);
        sqlite().sqlite3_clear_bindings(insert);
        for (std::size_t column = 0; column < values.size(); ++column) {
            const int n = static_cast<int>(column + 1);
            if (const auto* number = std::get_if<std::int64_t>(&values[column]))
                sqlite().sqlite3_bind_int64(insert, n, *number);
            else if (const auto* text = std::get_if<std::string>(&values[column]))
                sqlite().sqlite3_bind_text(insert, n, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
        }
        sqlite().sqlite3_bind_text(insert, static_cast<int>(values.size() + 1), runId_.data(),
                                   static_cast<int>(runId_.size()), SQLITE_STATIC);
        return sqlite().sqlite3_step(insert);
    }

    int insertRunRow(Run& run) {
        const RunRow row{runId_,           table_->name, commandOf(run),
                         hostOf(run),      startTime_,   timeText(run.machine.dos().now()),
                         programVersion(), records_};
        Statement insert = prepare(insertRunStatement(SqlDialect::Sqlite));
        if (!insert) return sqlite().sqlite3_errcode(db_.get());
        const std::string* texts[] = {&row.runId,     &row.dataset, &row.command, &row.host,
                                      &row.startTime, &row.endTime, &row.version};
        int n = 0;
        for (const std::string* text : texts) bindText(insert.get(), ++n, sqlText(*text));
        sqlite().sqlite3_bind_int64(insert.get(), ++n, row.recordCount);
        const int result = sqlite().sqlite3_step(insert.get());
        return result == SQLITE_DONE ? SQLITE_OK : result;
    }

    static void bindText(sqlite3_stmt* statement, int n, const std::string& text) {
        sqlite().sqlite3_bind_text(statement, n, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }

    // A field without a value in this record stays NULL, as does a blank date.
    static ColumnValue valueOf(const RecordBuffer& record, std::size_t slot) {
        switch (record.marks[slot]) {
            case 'N': return record.numbers[slot];
            case 'D': {
                auto date = sqlDate(record.texts[slot]);
                if (date) return std::move(*date);
                return {};
            }
            case 'C': {
                const std::string& text = record.texts[slot];
                return validUtf8(text) ? text : sqlText(text);
            }
            default: return {};
        }
    }

    // The record's values by column; on the host, the file a record names also by its host
    // path and long name.
    HeldRecord valuesOf(const RecordBuffer& record) const {
        HeldRecord values(table_->columns.size());
        for (std::size_t i = 0; i < columnOfField_.size(); ++i)
            values[static_cast<std::size_t>(columnOfField_[i])] = valueOf(record, i);
        if (hostPathColumn_ && longNameColumn_ && !record.hostPath.empty()) {
            values[*hostPathColumn_] = sqlText(record.hostPath);
            values[*longNameColumn_] = sqlText(record.longName);
        }
        return values;
    }

    [[noreturn]] void failWrite(Run& run, const std::string& what, int result) {
        const std::string why = sqlite().sqlite3_errmsg(db_.get());
        const int error = errorNumber(db_.get(), result);
        stagedInsert_.reset();
        db_.reset();
        endOnWriteFailure(run, path_ + ": " + what + " (" + why + ": " + std::strerror(error) + ")", error);
    }

    int exec(const char* sql) { return sqlite().sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr); }

    Statement prepare(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite().sqlite3_prepare_v2(db_.get(), sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
            SQLITE_OK)
            return nullptr;
        return Statement(statement);
    }

    Database db_;
    Statement stagedInsert_;
    const SqlTable* table_ = nullptr;
    std::vector<int> columnOfField_;  // the column of each record field
    std::vector<HeldRecord> held_;    // records not yet staged
    bool host_ = false;
    std::optional<std::size_t> hostPathColumn_;
    std::optional<std::size_t> longNameColumn_;
    std::string path_;
    std::string runId_;
    std::string startTime_;
    std::int64_t records_ = 0;
    bool discarded_ = false;
};

}  // namespace

std::unique_ptr<Writer> makeSqliteWriter() { return std::make_unique<SqliteWriter>(); }

}  // namespace qor::output

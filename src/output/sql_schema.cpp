/*
 * Derives the database tables from fieldTable() and writes their CREATE and INSERT statements in
 * the dialect asked for. sqlTables builds one SqlTable for each entry of tableNames, and the
 * statement functions walk its columns in order with the run id last, so values have to be bound
 * in that same order. The table of runs comes from a list of its own, runColumns. The remaining
 * functions prepare values: run ids, the command text, dates, and text brought to UTF-8.
 */
#include "output/sql_schema.h"

#include "core/run.h"
#include "output/field_table.h"
#include "output/jsonl_text.h"
#include "platform/random_bytes.h"

#include <algorithm>
#include <array>
#include <cstdio>

#ifndef QOR_BUILD_VERSION
// A build that defines this must give a quoted string, because programVersion returns it as text.
#define QOR_BUILD_VERSION "unknown"
#endif

namespace qor::output {
namespace {

struct TableName {
    DatasetKind kind;
    const char* name;
};

// A kind that is not listed here gets no table, and sqlTableOf returns null for it.
constexpr TableName tableNames[] = {
    {DatasetKind::Programs, "programs"},
    {DatasetKind::Files, "files"},
    {DatasetKind::Identity, "identity"},
    {DatasetKind::DiskSpace, "disk_space"},
    {DatasetKind::Status, "status"},
    {DatasetKind::AdapterShell, "adapter_names"},
    {DatasetKind::ServerStatistics, "server_statistics"},
    {DatasetKind::Workstation, "workstation"},
    {DatasetKind::ProgramShell, "program_signatures"},
    {DatasetKind::SharedResources, "shared_resources"},
    {DatasetKind::AuditLog, "audit_log"},
    {DatasetKind::PrintQueues, "print_queues"},
    {DatasetKind::UserAccounts, "user_accounts"},
    {DatasetKind::ServerSettings, "server_settings"},
    {DatasetKind::AccessPermissions, "access_permissions"},
    {DatasetKind::Groups, "group_members"},
    {DatasetKind::ErrorLog, "error_log"},
    {DatasetKind::Unpacked, "unpacked"},
};

struct RunColumnRow {
    RunColumn column;
    const char* name;
    SqlType type;
};

// The rows must follow the order of RunColumn, since runColumnName uses the enum value as the
// index. RunId also has to stay first: the statements put a comma before each of the other
// columns.
constexpr std::array<RunColumnRow, RunColumnCount> runColumns = {{
    {RunColumn::RunId, "run_id", SqlType::Text},
    {RunColumn::Dataset, "dataset", SqlType::Text},
    {RunColumn::Command, "command", SqlType::Text},
    {RunColumn::Host, "host", SqlType::Text},
    {RunColumn::StartTime, "start_time", SqlType::Date},
    {RunColumn::EndTime, "end_time", SqlType::Date},
    {RunColumn::Version, "version", SqlType::Text},
    {RunColumn::RecordCount, "record_count", SqlType::Integer},
}};

// The stamp fields stand before a kind's own fields, as a record defines them.
constexpr FieldRow timeStampFields[] = {{DatasetKind::None, "TSDATE", 'D', 8, 0},
                                        {DatasetKind::None, "TSTIME", 'C', 8, 0}};

// The longest field name the record buffer holds, an added digit included.
constexpr std::size_t MaxNameLength = 10;

// Changes ASCII letters only, so the column names do not depend on the locale.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

// Decimals matter for N alone: with 2 decimals it is Numeric, with 0 it is Integer. A letter
// without a case of its own becomes Text.
SqlType typeOf(char fieldType, int decimals) {
    switch (fieldType) {
        case 'N': return decimals > 0 ? SqlType::Numeric : SqlType::Integer;
        case 'D': return SqlType::Date;
        case 'L': return SqlType::Boolean;
        default: return SqlType::Text;
    }
}

// A record names a field that is already there with a digit, as the record buffer does
// (REASON2, SIZE3): the column takes the same name.
std::string uniqueName(const std::vector<SqlColumn>& columns, const std::string& name) {
    auto taken = [&](const std::string& candidate) {
        return std::any_of(columns.begin(), columns.end(), [&](const SqlColumn& c) { return c.name == candidate; });
    };
    if (!taken(name)) return name;
    for (char digit = '2'; digit <= '9'; ++digit) {
        // The digit replaces the tenth character when there is one: after "size" comes "size2",
        // but "abcdefghij" becomes "abcdefghi2".
        std::string candidate = name.substr(0, MaxNameLength - 1) + digit;
        if (!taken(candidate)) return candidate;
    }
    return name;
}

void addField(std::vector<SqlColumn>& columns, const FieldRow& row) {
    // A date is always the eight characters YYYYMMDD, whatever width and decimals its row gives.
    const int width = row.type == 'D' ? 8 : row.width;
    const int decimals = row.type == 'D' ? 0 : row.decimals;
    columns.push_back(
        {uniqueName(columns, lowerCase(row.name)), row.type, width, decimals, typeOf(row.type, decimals)});
}

void addKind(std::vector<SqlColumn>& columns, DatasetKind kind) {
    for (const FieldRow& row : fieldTable())
        if (row.kind == kind) addField(columns, row);
}

bool namesFiles(DatasetKind kind) { return kind == DatasetKind::Files || kind == DatasetKind::Programs; }

// The order of these calls sets the column order, and also decides which of two equal names gets
// the digit: the one added later. The two host name columns can have width 0, because Text becomes
// TEXT whatever the width.
SqlTable makeTable(const TableName& entry) {
    SqlTable table{entry.kind, entry.name, {}};
    for (const FieldRow& row : timeStampFields) addField(table.columns, row);
    addKind(table.columns, DatasetKind::Identity);
    addKind(table.columns, entry.kind);
    addKind(table.columns, DatasetKind::Unpacked);
    if (namesFiles(entry.kind))
        for (std::string_view name : {HostPathColumn, LongNameColumn})
            table.columns.push_back({std::string(name), 'C', 0, 0, SqlType::Text});
    return table;
}

std::string typeName(SqlType type, int width, SqlDialect dialect) {
    const bool postgres = dialect == SqlDialect::Postgres;
    switch (type) {
        // Nine digits reach 999,999,999 and fit a 32-bit INTEGER; ten digits can pass its limit of
        // 2,147,483,647, so wider fields take BIGINT.
        case SqlType::Integer: return postgres && width > 9 ? "BIGINT" : "INTEGER";
        case SqlType::Numeric: return "NUMERIC";
        case SqlType::Date: return "DATE";
        case SqlType::Boolean: return postgres ? "BOOLEAN" : "INTEGER";
        case SqlType::Text: break;
    }
    return "TEXT";
}

std::string qualified(std::string_view schema, std::string_view name) {
    return schema.empty() ? quotedName(name) : quotedName(schema) + "." + quotedName(name);
}

std::string parameterList(SqlDialect dialect, std::size_t count) {
    std::string list;
    // Counts from 1, as PostgreSQL numbers its parameters: a count of 3 gives "$1, $2, $3", or "?,
    // ?, ?" in the other dialect.
    for (std::size_t n = 1; n <= count; ++n) {
        if (n > 1) list += ", ";
        list += parameter(dialect, n);
    }
    return list;
}

// Decodes each character to refuse overlong forms, surrogates and codes above 0x10FFFF. `more` is
// the number of bytes that follow the lead byte and `min` the smallest code that needs so many: E0
// 80 80 decodes to 0, which is below 0x800, and is refused.
bool isUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t more = 0;
        unsigned min = 0;
        if (lead < 0x80)
            more = 0;
        else if (lead >= 0xC2 && lead <= 0xDF)
            more = 1, min = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF)
            more = 2, min = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            more = 3, min = 0x10000;
        else
            return false;
        // Catches a sequence cut off by the end of the text: a lead byte at 4 with two more needs
        // byte 6, so a size of 6 fails.
        if (more > 0 && i + more >= text.size()) return false;
        // The shift leaves the lead byte's own code bits: mask 0x1F for one following byte, 0x0F
        // for two, 0x07 for three. C3 A9 thus gives 3, then 3 * 64 + 0x29 = 0xE9.
        unsigned code = more == 0 ? lead : lead & (0x3Fu >> more);
        for (std::size_t k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3Fu);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += more + 1;
    }
    return true;
}

}  // namespace

std::string_view runColumnName(RunColumn column) { return runColumns[static_cast<std::size_t>(column)].name; }

const std::vector<SqlTable>& sqlTables() {
    // Built at the first call and kept unchanged until the program ends, so the pointers
    // sqlTableOf returns stay valid.
    static const std::vector<SqlTable> tables = [] {
        std::vector<SqlTable> made;
        for (const TableName& entry : tableNames) made.push_back(makeTable(entry));
        return made;
    }();
    return tables;
}

const SqlTable* sqlTableOf(DatasetKind kind) {
    for (const SqlTable& table : sqlTables())
        if (table.kind == kind) return &table;
    return nullptr;
}

std::optional<std::size_t> columnIndex(const SqlTable& table, std::string_view fieldName) {
    // Record fields are named in upper case and columns in lower case, so the name is converted
    // before the search.
    const std::string name = lowerCase(fieldName);
    for (std::size_t i = 0; i < table.columns.size(); ++i)
        if (table.columns[i].name == name) return i;
    return std::nullopt;
}

std::string quotedName(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        // A quote inside a name is doubled, as SQL requires; a single one would end the name
        // early.
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string parameter(SqlDialect dialect, std::size_t n) {
    return dialect == SqlDialect::Postgres ? "$" + std::to_string(n) : "?";
}

std::string columnType(const SqlColumn& column, SqlDialect dialect) {
    return typeName(column.type, column.width, dialect);
}

std::string createRunsStatement(SqlDialect dialect) {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + quotedName(RunsTable) + " (";
    for (const RunColumnRow& row : runColumns) {
        if (row.column != RunColumn::RunId) sql += ", ";
        const bool time = row.type == SqlType::Date;
        sql += quotedName(row.name) + " ";
        // The Date rows of this table hold a time of day as well, hence TIMESTAMP and not DATE.
        // The fixed width of 18 makes record_count a BIGINT in Postgres.
        sql += time ? (dialect == SqlDialect::Postgres ? "TIMESTAMP" : "TEXT") : typeName(row.type, 18, dialect);
        if (row.column == RunColumn::RunId)
            sql += " PRIMARY KEY";
        else if (row.column != RunColumn::EndTime)
            sql += " NOT NULL";
    }
    return sql + ")";
}

std::string createTableStatement(const SqlTable& table, SqlDialect dialect, std::string_view schema) {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + qualified(schema, table.name) + " (";
    for (const SqlColumn& column : table.columns)
        sql += quotedName(column.name) + " " + columnType(column, dialect) + ", ";
    // The run id stands last here and in insertStatement, while the lines of appendRecord begin
    // with it, so a COPY of those lines has to name its columns in their order.
    return sql + quotedName(RunIdColumn) + " TEXT NOT NULL)";
}

std::string createRunIdIndexStatement(const SqlTable& table) {
    return "CREATE INDEX IF NOT EXISTS " + quotedName(table.name + "_run_id") + " ON " + quotedName(table.name) + " (" +
           quotedName(RunIdColumn) + ")";
}

// The statements are listed in the order they have to run, as the index needs its table to exist.
std::vector<std::string> createStatements(const SqlTable& table, SqlDialect dialect) {
    return {createRunsStatement(dialect), createTableStatement(table, dialect), createRunIdIndexStatement(table)};
}

std::string insertStatement(const SqlTable& table, SqlDialect dialect, std::string_view schema) {
    std::string sql = "INSERT INTO " + qualified(schema, table.name) + " (";
    for (const SqlColumn& column : table.columns) sql += quotedName(column.name) + ", ";
    sql += quotedName(RunIdColumn) + ") VALUES (";
    return sql + parameterList(dialect, table.columns.size() + 1) + ")";
}

std::string insertRunStatement(SqlDialect dialect) {
    std::string sql = "INSERT INTO " + quotedName(RunsTable) + " (";
    for (const RunColumnRow& row : runColumns) {
        if (row.column != RunColumn::RunId) sql += ", ";
        sql += quotedName(row.name);
    }
    return sql + ") VALUES (" + parameterList(dialect, RunColumnCount) + ")";
}

// Gives 32 hex digits from 16 random bytes, or an empty text when no random bytes can be had.
// Callers must check for that, since decodeSpooledRun refuses a run without an id.
std::string makeRunId() {
    constexpr std::size_t RunIdBytes = 16;
    const auto bytes = platform::randomBytes(RunIdBytes);
    if (!bytes) return {};
    std::string hex;
    for (char byte : *bytes) {
        char digits[3];
        // The cast to unsigned char prevents sign extension: where char is signed, byte F0 would
        // otherwise print as fffffff0 and be cut to "ff".
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(static_cast<unsigned char>(byte)));
        hex += digits;
    }
    return hex;
}

std::string programVersion() { return QOR_BUILD_VERSION; }

std::string commandOf(const Run& run) {
    std::string command = run.commandWord;
    for (const std::string& spec : run.fileSpecs)
        if (!spec.empty()) command += " " + spec;
    return command;
}

// "19970314" becomes "1997-03-14". A blank date, a wrong length or a month of 13 gives none, which
// appendValue writes as \N.
std::optional<std::string> sqlDate(std::string_view dbaseDate) {
    if (dbaseDate.size() != 8 ||
        !std::all_of(dbaseDate.begin(), dbaseDate.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int month = (dbaseDate[4] - '0') * 10 + (dbaseDate[5] - '0');
    const int day = (dbaseDate[6] - '0') * 10 + (dbaseDate[7] - '0');
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    return std::string(dbaseDate.substr(0, 4)) + "-" + std::string(dbaseDate.substr(4, 2)) + "-" +
           std::string(dbaseDate.substr(6, 2));
}

bool validUtf8(std::string_view text) { return isUtf8(text); }

// The text is judged as a whole: one invalid sequence makes all of it count as code page 437, and
// plain ASCII passes unchanged.
std::string sqlText(std::string_view text) { return isUtf8(text) ? std::string(text) : utf8FromCp437(text); }

}  // namespace qor::output

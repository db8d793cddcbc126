// The SQL schema of the database outputs (SQLite and PostgreSQL): one table per dataset
// kind with a record layout, its columns the fields a record of that kind can have (the
// stamp fields, the kind's own, the unpacked fields) plus the run id, and one `runs` table
// with a row per run. The statements are made here for both dialects; values are always
// bound as parameters, never written into the statement text.
#pragma once

#include "core/dataset_kind.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {
struct Run;
}

namespace qor::output {

enum class SqlDialect { Sqlite, Postgres };

// The SQL type of a column, from its dBASE type letter and decimals.
enum class SqlType { Text, Integer, Numeric, Date, Boolean };

struct SqlColumn {
    std::string name;      // the field name in lower case
    char fieldType = 'C';  // dBASE type letter: C, N, D or L
    int width = 1;
    int decimals = 0;
    SqlType type = SqlType::Text;
};

struct SqlTable {
    core::DatasetKind kind = core::DatasetKind::None;
    std::string name;
    std::vector<SqlColumn> columns;  // the record columns; the run id column follows them
};

inline constexpr std::string_view RunIdColumn = "run_id";
// Tables whose records name a file (files, programs) end their record columns with the file's
// host path and its long name: on a Linux host the writer fills them from the file the record
// names; under a machine profile, and in every other table, they stay NULL.
inline constexpr std::string_view HostPathColumn = "host_path";
inline constexpr std::string_view LongNameColumn = "long_name";
inline constexpr std::string_view RunsTable = "runs";

// The columns of the runs table, in the order of RunRow and of insertRunStatement's parameters.
enum class RunColumn { RunId, Dataset, Command, Host, StartTime, EndTime, Version, RecordCount };
inline constexpr std::size_t RunColumnCount = 8;
std::string_view runColumnName(RunColumn column);

// What the runs row of one run holds. Times are "YYYY-MM-DD HH:MM:SS", local time.
struct RunRow {
    std::string runId;
    std::string dataset;  // the record table the run wrote to
    std::string command;  // the command word and its arguments
    std::string host;     // the machine name
    std::string startTime;
    std::string endTime;
    std::string version;  // the program version that wrote the run
    std::int64_t recordCount = 0;
};

// The command of a run's row: the command word and its file arguments, never the option
// values (a connection string or a password given as an option never reaches a record).
std::string commandOf(const Run& run);

// Every dataset kind with a record layout, in kind order.
const std::vector<SqlTable>& sqlTables();
// The table of a dataset kind; null for a kind without a layout.
const SqlTable* sqlTableOf(core::DatasetKind kind);

// The column of a record field (its name in any case); none when the table has no such column.
std::optional<std::size_t> columnIndex(const SqlTable& table, std::string_view fieldName);

// An identifier in double quotes (every name is quoted: "desc", "limit" and "type" are
// field names and key words).
std::string quotedName(std::string_view name);
// The n-th parameter (from 1): ? in SQLite, $n in PostgreSQL.
std::string parameter(SqlDialect dialect, std::size_t n);
std::string columnType(const SqlColumn& column, SqlDialect dialect);

// CREATE TABLE IF NOT EXISTS of the runs table, of a record table (in `schema` when one is
// named) and the index of a record table on its run id.
std::string createRunsStatement(SqlDialect dialect);
std::string createTableStatement(const SqlTable& table, SqlDialect dialect, std::string_view schema = {});
std::string createRunIdIndexStatement(const SqlTable& table);
// All three for one record table, runs first.
std::vector<std::string> createStatements(const SqlTable& table, SqlDialect dialect);

// INSERT of one record: a parameter per column in column order, the run id last.
std::string insertStatement(const SqlTable& table, SqlDialect dialect, std::string_view schema = {});
// INSERT of one runs row, parameters in RunColumn order.
std::string insertRunStatement(SqlDialect dialect);

// A run id unique across machines and runs: 128 random bits as 32 lower-case hex digits.
// Empty when the system gives no random bytes.
std::string makeRunId();

// The version written into the runs rows.
std::string programVersion();

// A dBASE date ("19930301") as SQL date text ("1993-03-01"); none for a blank or invalid date.
std::optional<std::string> sqlDate(std::string_view dbaseDate);

// A record text as UTF-8: text that is valid UTF-8 stays as it is, any other is read as
// code page 437 (the DOS texts of a simulated PC and of old files).
std::string sqlText(std::string_view text);
bool validUtf8(std::string_view text);

}  // namespace qor::output

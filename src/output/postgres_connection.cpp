#include "output/postgres_connection.h"

#include "core/connection_secret.h"
#include "output/postgres_text.h"

#include <libpq-fe.h>

#include <array>
#include <cctype>
#include <map>

namespace qor::output {
namespace {

// Whoever makes or widens a table holds this advisory lock, so concurrent first runs do not
// trip over each other's CREATE TABLE.
constexpr const char* SchemaLock = "SELECT pg_advisory_xact_lock(7277011)";
constexpr const char* RunsTable =
    "CREATE TABLE IF NOT EXISTS runs (run_id text PRIMARY KEY, command text, host text, "
    "started timestamp, ended timestamp, version text, records bigint)";
constexpr const char* AddRun =
    "INSERT INTO runs (run_id, command, host, started, ended, version, records) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (run_id) DO NOTHING";
constexpr std::size_t CopyChunk = 256 * 1024;

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

const char* sqlType(char type) {
    switch (type) {
    case 'N': return "bigint";
    case 'D': return "date";
    default: return "text";
    }
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void ignoreNotice(void*, const char*) {}

// libpq's message on one line, without a password it may have quoted.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) text.replace(at, 1, "; ");
    return core::maskPasswords(text);
}

// Every COPY line of the run with its run id in front.
std::string withRunId(const SpooledRun& run, std::size_t& from) {
    std::string out;
    std::string prefix;
    appendCopyEscaped(prefix, run.runId);
    prefix += '\t';
    while (from < run.rows.size() && out.size() < CopyChunk) {
        const std::size_t end = run.rows.find('\n', from);
        out += prefix;
        out.append(run.rows, from, end - from + 1);
        from = end + 1;
    }
    return out;
}

}  // namespace

std::vector<std::string> columnNames(const std::vector<SpooledField>& fields) {
    std::vector<std::string> names;
    std::map<std::string, int> seen;
    for (const SpooledField& field : fields) {
        const std::string name = lowerCase(field.name);
        const int count = ++seen[name];
        names.push_back(count == 1 ? name : name + "_" + std::to_string(count));
    }
    return names;
}

PostgresConnection::~PostgresConnection() { PQfinish(connection_); }

std::unique_ptr<PostgresConnection> PostgresConnection::open(const std::string& conninfo, std::string& error) {
    // A server that does not answer costs the run ten seconds at most, unless the connection
    // says otherwise; the connection string's own words come after these and win.
    const std::array<const char*, 4> keys = {"connect_timeout", "fallback_application_name", "dbname", nullptr};
    const std::array<const char*, 4> values = {"10", "qor", conninfo.c_str(), nullptr};
    PGconn* connection = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!connection) {
        error = "out of memory";
        return nullptr;
    }
    if (PQstatus(connection) != CONNECTION_OK) {
        error = trimmed(PQerrorMessage(connection));
        PQfinish(connection);
        return nullptr;
    }
    PQsetNoticeProcessor(connection, ignoreNotice, nullptr);
    std::unique_ptr<PostgresConnection> opened(new PostgresConnection(connection));
    if (!opened->execute("SET client_encoding = 'UTF8'", error)) return nullptr;
    return opened;
}

std::string PostgresConnection::description() const {
    const auto text = [](const char* value) { return std::string(value ? value : ""); };
    return text(PQhost(connection_)) + "/" + text(PQport(connection_)) + "/" + text(PQdb(connection_)) + "/" +
           text(PQuser(connection_));
}

bool PostgresConnection::execute(const std::string& statement, std::string& error) {
    PGresult* result = PQexec(connection_, statement.c_str());
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok) error = trimmed(PQerrorMessage(connection_));
    PQclear(result);
    return ok;
}

SendResult PostgresConnection::failure(std::string& error) {
    if (PQstatus(connection_) == CONNECTION_BAD) return SendResult::Unreached;
    std::string ignored;
    if (PQtransactionStatus(connection_) != PQTRANS_IDLE) execute("ROLLBACK", ignored);
    if (error.empty()) error = "refused";
    return PQstatus(connection_) == CONNECTION_BAD ? SendResult::Unreached : SendResult::Refused;
}

bool PostgresConnection::knownColumns(const std::string& table, std::set<std::string>& columns, std::string& error) {
    const char* query =
        "SELECT attname FROM pg_attribute WHERE attrelid = to_regclass($1) AND attnum > 0 AND NOT attisdropped";
    const std::array<const char*, 1> values = {table.c_str()};
    PGresult* result = PQexecParams(connection_, query, 1, nullptr, values.data(), nullptr, nullptr, 0);
    const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK;
    if (ok)
        for (int row = 0; row < PQntuples(result); ++row) columns.insert(PQgetvalue(result, row, 0));
    else error = trimmed(PQerrorMessage(connection_));
    PQclear(result);
    return ok;
}

// The runs table and the run's record table, with a column for each of its fields: made or
// widened under the schema lock when something is missing, left alone otherwise.
bool PostgresConnection::ensureTables(const SpooledRun& run, std::string& error) {
    const std::vector<std::string> names = columnNames(run.fields);
    std::string key = run.table;
    for (const std::string& name : names) key += " " + name;
    if (readyTables_.count(key) != 0) return true;
    std::set<std::string> columns, runsColumns;
    if (!knownColumns(run.table, columns, error) || !knownColumns("runs", runsColumns, error)) return false;
    bool complete = !runsColumns.empty() && columns.count("run_id") != 0;
    for (const std::string& name : names) complete = complete && columns.count(name) != 0;
    if (complete) {
        readyTables_.insert(key);
        return true;
    }
    const std::string table = quoted(run.table);
    std::string statements = std::string("BEGIN; ") + SchemaLock + "; " + RunsTable + "; CREATE TABLE IF NOT EXISTS " + table +
                             " (run_id text NOT NULL REFERENCES runs (run_id)); CREATE INDEX IF NOT EXISTS " +
                             quoted(run.table + "_run_id") + " ON " + table + " (run_id);";
    for (std::size_t i = 0; i < names.size(); ++i)
        statements += " ALTER TABLE " + table + " ADD COLUMN IF NOT EXISTS " + quoted(names[i]) + " " +
                      sqlType(run.fields[i].type) + ";";
    statements += " COMMIT";
    if (!execute(statements, error)) {
        std::string ignored;
        if (PQstatus(connection_) != CONNECTION_BAD) execute("ROLLBACK", ignored);
        return false;
    }
    readyTables_.insert(key);
    return true;
}

SendResult PostgresConnection::send(const SpooledRun& run, std::string& error) {
    error.clear();
    if (!ensureTables(run, error) || !execute("BEGIN", error)) return failure(error);
    const std::string count = std::to_string(run.count);
    const std::array<const char*, 7> values = {run.runId.c_str(), run.command.c_str(), run.host.c_str(),
                                               run.started.c_str(), run.ended.c_str(), run.version.c_str(),
                                               count.c_str()};
    PGresult* added = PQexecParams(connection_, AddRun, 7, nullptr, values.data(), nullptr, nullptr, 0);
    const bool ok = PQresultStatus(added) == PGRES_COMMAND_OK;
    const bool isNew = ok && std::string(PQcmdTuples(added)) == "1";
    PQclear(added);
    if (!ok) {
        error = trimmed(PQerrorMessage(connection_));
        return failure(error);
    }
    if (!isNew) return execute("COMMIT", error) ? SendResult::AlreadyThere : failure(error);

    std::string copy = "COPY " + quoted(run.table) + " (run_id";
    for (const std::string& name : columnNames(run.fields)) copy += ", " + quoted(name);
    copy += ") FROM STDIN";
    PGresult* started = PQexec(connection_, copy.c_str());
    const bool copying = PQresultStatus(started) == PGRES_COPY_IN;
    PQclear(started);
    if (!copying) {
        error = trimmed(PQerrorMessage(connection_));
        return failure(error);
    }
    bool put = true;
    for (std::size_t from = 0; put && from < run.rows.size();) {
        const std::string chunk = withRunId(run, from);
        put = PQputCopyData(connection_, chunk.data(), static_cast<int>(chunk.size())) == 1;
    }
    put = PQputCopyEnd(connection_, put ? nullptr : "cut short") == 1 && put;
    bool copied = put;
    while (PGresult* result = PQgetResult(connection_)) {
        copied = copied && PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
    }
    if (!copied) {
        error = trimmed(PQerrorMessage(connection_));
        return failure(error);
    }
    return execute("COMMIT", error) ? SendResult::Sent : failure(error);
}

}  // namespace qor::output

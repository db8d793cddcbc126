/*
 * Puts a run into PostgreSQL as one transaction, so that its row and its records appear together.
 * A connection is opened and its encoding set first; sending then checks the run against the known
 * schema, makes missing tables, inserts the run's row and streams the records through COPY before
 * the COMMIT. Server errors on the way end in a rollback and are sorted into a lost connection or
 * a refused statement. The object owns the libpq handle and remembers which tables it has found or
 * made.
 */
#include "output/postgres_connection.h"

#include "core/connection_secret.h"
#include "output/sql_schema.h"

#include "platform/libpq.h"

#include <array>
#include <optional>
#include <vector>

namespace qor::output {
namespace {

// Whoever makes a table holds this advisory lock, so concurrent first runs do not
// trip over each other's CREATE TABLE.
constexpr const char* SchemaLock = "SELECT pg_advisory_xact_lock(7277011)";

// Without a processor of its own, libpq prints server notices to stderr.
void ignoreNotice(void*, const char*) {}

// Only called once a connection is open, which needs the library loaded.
const platform::LibPq& pq() {
    std::string unused;
    return *platform::libPq(unused);
}

// libpq's message on one line, without a password it may have quoted.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    // With the trailing line ends gone, "a\nb\n" comes out as "a; b".
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) text.replace(at, 1, "; ");
    return core::maskPasswords(text);
}

const SqlTable* tableNamed(const std::string& name) {
    for (const SqlTable& table : sqlTables())
        if (table.name == name) return &table;
    return nullptr;
}

// Keeps the order of the fields, since the values in the COPY lines are matched to columns by
// position. One unknown field rejects the whole list.
std::optional<std::vector<std::string>> columnsOf(const SqlTable& table, const std::vector<SpooledField>& fields,
                                                  std::string& error) {
    std::vector<std::string> names;
    for (const SpooledField& field : fields) {
        const std::optional<std::size_t> column = columnIndex(table, field.name);
        if (!column) {
            error = "no column for the field " + field.name + " in the table " + table.name;
            return std::nullopt;
        }
        names.push_back(table.columns[*column].name);
    }
    return names;
}

}  // namespace

PostgresConnection::~PostgresConnection() { pq().PQfinish(connection_); }

std::unique_ptr<PostgresConnection> PostgresConnection::open(const std::string& conninfo, std::string& error) {
    // A server that does not answer costs the run ten seconds at most, unless the connection
    // says otherwise; the connection string's own words come after these and win.
    const std::array<const char*, 4> keys = {"connect_timeout", "fallback_application_name", "dbname", nullptr};
    const std::array<const char*, 4> values = {"10", "qor", conninfo.c_str(), nullptr};
    if (!platform::libPq(error)) return nullptr;
    // The last argument, 1, makes libpq expand dbname as a whole connection string or URI:
    // "host=db connect_timeout=3" waits 3 seconds, not 10.
    PGconn* connection = pq().PQconnectdbParams(keys.data(), values.data(), 1);
    if (!connection) {
        error = "out of memory";
        return nullptr;
    }
    if (pq().PQstatus(connection) != CONNECTION_OK) {
        // The message lives in the connection, so it is copied before PQfinish, which even a
        // failed connection needs.
        error = trimmed(pq().PQerrorMessage(connection));
        pq().PQfinish(connection);
        return nullptr;
    }
    pq().PQsetNoticeProcessor(connection, ignoreNotice, nullptr);
    std::unique_ptr<PostgresConnection> opened(new PostgresConnection(connection));
    // From here the unique_ptr closes the connection on an early return.
    if (!opened->execute("SET client_encoding = 'UTF8'", error)) return nullptr;
    return opened;
}

std::string PostgresConnection::description() const {
    // libpq may return null here, which std::string must not be built from.
    const auto text = [](const char* value) { return std::string(value ? value : ""); };
    return text(pq().PQhost(connection_)) + "/" + text(pq().PQport(connection_)) + "/" + text(pq().PQdb(connection_)) +
           "/" + text(pq().PQuser(connection_));
}

// Leaves error untouched on success. A null result needs no check: libpq reports it as a fatal
// error and PQclear ignores it.
bool PostgresConnection::execute(const std::string& statement, std::string& error) {
    PGresult* result = pq().PQexec(connection_, statement.c_str());
    const ExecStatusType status = pq().PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok) error = trimmed(pq().PQerrorMessage(connection_));
    pq().PQclear(result);
    return ok;
}

// Sorts a server-side failure and, while the connection lives, ends the open transaction so that
// another statement can run. The rollback's own error is dropped to keep the first one.
SendResult PostgresConnection::failure(std::string& error) {
    if (pq().PQstatus(connection_) == CONNECTION_BAD) return SendResult::Unreached;
    std::string ignored;
    if (pq().PQtransactionStatus(connection_) != PQTRANS_IDLE) execute("ROLLBACK", ignored);
    if (error.empty()) error = "refused";
    // Asked again because the ROLLBACK may be what discovers that the server is gone.
    return pq().PQstatus(connection_) == CONNECTION_BAD ? SendResult::Unreached : SendResult::Refused;
}

bool PostgresConnection::tableExists(const std::string& table, bool& exists, std::string& error) {
    const std::array<const char*, 1> values = {table.c_str()};
    // to_regclass gives NULL for a missing table instead of an error; the boolean arrives as the
    // text "t" or "f".
    PGresult* result = pq().PQexecParams(connection_, "SELECT to_regclass($1) IS NOT NULL", 1, nullptr, values.data(),
                                         nullptr, nullptr, 0);
    const bool ok = pq().PQresultStatus(result) == PGRES_TUPLES_OK && pq().PQntuples(result) == 1;
    if (ok)
        exists = std::string(pq().PQgetvalue(result, 0, 0)) == "t";
    else
        error = trimmed(pq().PQerrorMessage(connection_));
    pq().PQclear(result);
    return ok;
}

// The runs table and the run's record table: made under the schema lock when one is
// missing, left alone otherwise.
bool PostgresConnection::ensureTables(const SqlTable& table, std::string& error) {
    if (readyTables_.count(table.name) != 0) return true;
    bool runsThere = false, tableThere = false;
    if (!tableExists(std::string(RunsTable), runsThere, error) || !tableExists(table.name, tableThere, error))
        return false;
    if (!runsThere || !tableThere) {
        // The lock belongs to the transaction, so COMMIT or ROLLBACK releases it.
        std::string statements = std::string("BEGIN; ") + SchemaLock + ";";
        for (const std::string& statement : createStatements(table, SqlDialect::Postgres))
            statements += " " + statement + ";";
        statements += " COMMIT";
        if (!execute(statements, error)) {
            std::string ignored;
            // PQexec stops at the first failing statement, so the COMMIT was not reached and the
            // transaction is still open.
            if (pq().PQstatus(connection_) != CONNECTION_BAD) execute("ROLLBACK", ignored);
            return false;
        }
    }
    // Reached only on success, so a failed attempt is looked up afresh next time.
    readyTables_.insert(table.name);
    return true;
}

SendResult PostgresConnection::send(const SpooledRun& run, const RowSource& rows, std::string& error) {
    error.clear();
    const SqlTable* table = tableNamed(run.table);
    if (!table) {
        error = "no table " + run.table + " in this program's schema";
        return SendResult::Refused;
    }
    const auto columns = columnsOf(*table, run.fields, error);
    if (!columns) return SendResult::Refused;
    // The tables come before BEGIN because making them runs a transaction of its own, whose COMMIT
    // would end this one early.
    if (!ensureTables(*table, error) || !execute("BEGIN", error)) return failure(error);
    const std::string count = std::to_string(run.count);
    // These pointers borrow from run, table and count, which must outlive the call; their order
    // has to match the columns of the insert statement.
    const std::array<const char*, RunColumnCount> values = {
        run.runId.c_str(),   table->name.c_str(), run.command.c_str(), run.host.c_str(),
        run.started.c_str(), run.ended.c_str(),   run.version.c_str(), count.c_str()};
    const std::string addRun =
        insertRunStatement(SqlDialect::Postgres) + " ON CONFLICT (" + quotedName(RunIdColumn) + ") DO NOTHING";
    PGresult* added = pq().PQexecParams(connection_, addRun.c_str(), static_cast<int>(values.size()), nullptr,
                                        values.data(), nullptr, nullptr, 0);
    const bool ok = pq().PQresultStatus(added) == PGRES_COMMAND_OK;
    // The count is "1" for a new row and "0" when the id was there. It is read before PQclear
    // frees the result.
    const bool isNew = ok && std::string(pq().PQcmdTuples(added)) == "1";
    pq().PQclear(added);
    if (!ok) {
        error = trimmed(pq().PQerrorMessage(connection_));
        return failure(error);
    }
    // A run sent twice stops here, so its records are not copied a second time.
    if (!isNew) return execute("COMMIT", error) ? SendResult::AlreadyThere : failure(error);

    // The run id column leads the list, so each COPY line must start with the run id, followed by
    // the fields in order.
    std::string copy = "COPY " + quotedName(table->name) + " (" + quotedName(RunIdColumn);
    for (const std::string& name : *columns) copy += ", " + quotedName(name);
    copy += ") FROM STDIN";
    PGresult* started = pq().PQexec(connection_, copy.c_str());
    const bool copying = pq().PQresultStatus(started) == PGRES_COPY_IN;
    pq().PQclear(started);
    if (!copying) {
        error = trimmed(pq().PQerrorMessage(connection_));
        return failure(error);
    }
    bool put = true;
    bool readable = true;
    for (std::string piece; put;) {
        piece.clear();
        readable = rows(piece);
        // An empty piece is the normal end; false means the source failed, and the COPY must then
        // be aborted.
        if (!readable || piece.empty()) break;
        put = pq().PQputCopyData(connection_, piece.data(), static_cast<int>(piece.size())) == 1;
    }
    // A non-null message makes the server fail the COPY, so a half-read run is not committed. The
    // call stands first in the condition so that it is made even after a failed put.
    put = pq().PQputCopyEnd(connection_, put && readable ? nullptr : "the records could not be read") == 1 && put &&
          readable;
    bool copied = put;
    // Results must be read until null before the connection takes another command; the server's
    // verdict on the COPY is among them.
    while (PGresult* result = pq().PQgetResult(connection_)) {
        copied = copied && pq().PQresultStatus(result) == PGRES_COMMAND_OK;
        pq().PQclear(result);
    }
    if (!copied) {
        error = trimmed(pq().PQerrorMessage(connection_));
        return failure(error);
    }
    return execute("COMMIT", error) ? SendResult::Sent : failure(error);
}

}  // namespace qor::output

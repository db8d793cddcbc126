// One connection to a PostgreSQL server (libpq), and what this program does over it: make
// the tables a run needs when they are missing, and put a run in as one transaction.
#pragma once

#include "output/spool_file.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

struct pg_conn;

namespace qor::output {

struct SqlTable;

enum class SendResult {
    Sent,          // the run is in the database now
    AlreadyThere,  // a run of that id was there already: nothing was added
    Unreached,     // the server went away (or never answered): nothing was added
    Refused,       // the server refused the run (an SQL error): nothing was added
};

class PostgresConnection {
public:
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;
    ~PostgresConnection();

    // Connects with `conninfo` (a connection string or URI; empty: libpq's environment and
    // service file). None when the server is not reached; `error` then says why, without
    // the password.
    static std::unique_ptr<PostgresConnection> open(const std::string& conninfo, std::string& error);

    // Where the connection goes, as "host/port/dbname/user": never the password.
    std::string description() const;

    // The COPY lines of a run, piece by piece: false when they cannot be read; an empty
    // piece after the last.
    using RowSource = std::function<bool(std::string& piece)>;

    // Puts `run` in: its runs row (unless one of that id is there) and its records, the COPY
    // lines `rows` gives, in one transaction. `error` says why when the result is Unreached
    // or Refused.
    SendResult send(const SpooledRun& run, const RowSource& rows, std::string& error);

private:
    explicit PostgresConnection(pg_conn* connection) : connection_(connection) {}
    bool ensureTables(const SqlTable& table, std::string& error);
    bool tableExists(const std::string& table, bool& exists, std::string& error);
    bool execute(const std::string& statement, std::string& error);
    SendResult failure(std::string& error);

    pg_conn* connection_;
    std::set<std::string> readyTables_;  // known to be there in this connection
};

}  // namespace qor::output

// A real PostgreSQL server for the tests: initdb and pg_ctl in a folder of its own, listening
// on a Unix socket in that folder only, run as nobody when the tests run as root (initdb
// refuses root). Stopped and removed with the object, also when a test fails.
#pragma once

#include "support/test_support.h"

#include <memory>
#include <string>

namespace qortest {

class PostgresServer {
public:
    // Password of the server's one role; every connection string carries it, so that the
    // tests see whether the program ever shows it.
    static constexpr const char* Password = "Zq8pw-SECRETword";

    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    bool running() const { return running_; }
    const std::string& failure() const { return failure_; }  // why it did not start

    bool stop();  // fast shutdown; the data stays
    bool start();

    // A fresh database (each test takes its own), and the connection string to it.
    std::string newDatabase();
    std::string conninfo(const std::string& database) const;
    // The same as a URI, which holds no blank and so fits on a command line.
    std::string uri(const std::string& database) const;

    // psql -X -A -t on `database` with `sql`; fields separated by "|".
    RunResult psql(const std::string& database, const std::string& sql) const;

    const std::string& socketFolder() const { return folder_; }

private:
    RunResult asOwner(const std::string& command) const;
    void watchTestProcess() const;
    std::string bin_;     // the server's bin folder
    std::string folder_;  // data/, the socket, the log
    bool running_ = false;
    std::string failure_;
    int databases_ = 0;
};

// One server for a whole test binary, started at its first use.
PostgresServer& sharedPostgres();

// The skip that a test takes when no server could be started here, with the reason.
#define QOR_NEED_POSTGRES(server)                                                                \
    do {                                                                                         \
        if (!(server).running()) GTEST_SKIP() << "no PostgreSQL server: " << (server).failure(); \
    } while (0)

}  // namespace qortest

// The example queries of the user guide ("Collecting many machines") run unchanged in psql,
// on one PostgreSQL database that two simulated machines filled over two days.
#include "support/guide_queries.h"
#include "support/postgres_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PostgresMachines : qortest::GuideMachines {
    PostgresMachines() : server(qortest::sharedPostgres()) {
        if (server.running()) database = server.newDatabase();
    }
    std::string query(const std::string& sql) const override { return server.psql(database, sql).out; }
    std::string startedOn(const std::string& date) const override { return "r.start_time::date = '" + date + "'"; }
    qortest::PostgresServer& server;
    std::string database;

private:
    std::vector<std::string> outputOptions() const override {
        return {"/PGSQL", "/PGCONN=" + server.uri(database), "/SPOOLDIR=" + (dir / "spool").string()};
    }
};

TEST(PostgresGuideQueries, RunOnADatabaseOfTwoMachines) {
    PostgresMachines m;
    QOR_NEED_POSTGRES(m.server);
    qortest::checkGuideQueries(m);
}

}  // namespace

// A small simulated PC for the PostgreSQL tests, with a database of its own on the shared
// test server.
#pragma once

#include "support/postgres_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace qortest {

// A small PC with a fixed clock and a few files on C:, and a database of its own.
struct PgSite {
    explicit PgSite(PostgresServer& on = sharedPostgres()) : server(on) {
        std::filesystem::create_directories(dir / "c" / "DOCS");
        std::filesystem::create_directories(dir / "c" / "BIN");
        writeFile(dir / "c" / "DOCS" / "README.TXT", "read me\r\n");
        writeFile(dir / "c" / "DOCS" / "NOTES.TXT", std::string(1234, 'n'));
        writeFile(dir / "c" / "BIN" / "TOOL.EXE", std::string(4096, 'x'));
        writeFile(dir / "machine.ini",
                  "[machine]\nbase = bare\n[clock]\ndate = 1993-03-01\ntime = 13:45:07\n"
                  "[dos]\nversion = 6.20\ncurrent = C:\\\nmachine_name = PC42\n"
                  "[drives]\nC = c, total=41943040, free=10000000\n");
        options.env["QORMACHINE"] = (dir / "machine.ini").string();
        options.cwd = dir / "c";
        if (server.running()) database = server.newDatabase();
    }
    std::vector<std::string> toPostgres(std::vector<std::string> args) const {
        args.push_back("/PGSQL");
        args.push_back("/PGCONN=" + server.uri(database));
        args.push_back("/SPOOLDIR=" + (dir / "spool").string());
        return args;
    }
    // The same run with the server away: a connection to a socket folder where none listens.
    std::vector<std::string> whileAway(std::vector<std::string> args) const {
        args.push_back("/PGSQL");
        args.push_back(std::string("/PGCONN=postgresql://qortest:") + PostgresServer::Password + "@/" + database +
                       "?host=" + (dir / "noserver").string());
        args.push_back("/SPOOLDIR=" + (dir / "spool").string());
        return args;
    }
    // The runs kept in the spool folder, in name order.
    std::vector<std::string> spooled(const std::string& suffix = ".QSP") const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "spool", ec)) {
            const std::string name = entry.path().filename().string();
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string query(const std::string& sql) const {
        const auto r = server.psql(database, sql);
        EXPECT_EQ(r.exitCode, 0) << sql << ": " << r.out;
        return r.out;
    }
    PostgresServer& server;
    TempDir dir;
    RunOptions options;
    std::string database;
};

}  // namespace qortest

// The example queries of the user guide ("Collecting many machines"), run with the sqlite3
// shell on one database that two simulated machines filled over two days.
#include "support/guide_queries.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The database is one file in a shared folder, drive D: of both machines.
struct SqliteMachines : qortest::GuideMachines {
    SqliteMachines() { fs::create_directories(dir / "shared"); }
    std::string query(const std::string& sql) const override {
        qortest::writeFile(dir / "query.sql", sql);
        return qortest::runShell("sqlite3 '" + (dir / "shared" / "INVENT.DB").string() + "' < '" +
                                 (dir / "query.sql").string() + "' 2>&1")
            .out;
    }
    std::string startedOn(const std::string& date) const override { return "r.start_time LIKE '" + date + "%'"; }

private:
    std::vector<std::string> outputOptions() const override {
        return {"/SQLITE", "/APPEND", "/OUTDIR=D:\\", "/FILENAME=INVENT"};
    }
    std::string otherDrives() const override { return "D = shared\n"; }
};

TEST(GuideQueries, RunOnADatabaseOfTwoMachines) {
    SqliteMachines m;
    qortest::checkGuideQueries(m);
}

}  // namespace

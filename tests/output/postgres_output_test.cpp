// Runs of qor into a real PostgreSQL server (started by the test run), read back with psql
// and compared with the dBASE output of the same run.
#include "postgres_site.h"
#include "support/dbase_psql_compare.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// One row of the parameter table. args is a qor command line without an output option; the same
// records then land in the file dbf and in the database table. args[0] must be the command word,
// since the check of the runs table compares with it.
struct KindCase {
    const char* name;
    std::vector<std::string> args;
    const char* dbf;
    const char* table;
};

// GoogleTest finds this by argument-dependent lookup and prints a parameter by its name instead of
// dumping its bytes.
void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class PostgresKinds : public testing::TestWithParam<KindCase> {};

TEST_P(PostgresKinds, RecordsMatchTheDbaseOutputOfTheSameRun) {
    qortest::PgSite site;
    QOR_NEED_POSTGRES(site.server);
    const KindCase& c = GetParam();
    // Both runs share these arguments and the site's fixed clock, so they differ in their output
    // options only.
    std::vector<std::string> dbase = c.args;
    dbase.push_back("/FILETYPE=DBASE");
    const auto written = qortest::runQor(dbase, site.options);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    const auto sent = qortest::runQor(site.toPostgres(c.args), site.options);
    ASSERT_EQ(sent.exitCode, 0) << sent.err;
    EXPECT_NE(sent.err.find(std::string("Appending Datafile - PostgreSQL table ") + c.table), std::string::npos)
        << sent.err;
    const std::string compared = qortest::compareDbaseWithTable(
        site.server, site.database, (site.dir / "c" / c.dbf).string(), c.table, qortest::RowRule::EveryRecordInOrder);
    EXPECT_EQ(compared.substr(0, 5), "same ") << compared;
    // Two empty outputs would also compare as the same, so a zero count has to fail on its own.
    EXPECT_NE(compared, "same 0\n") << "the run wrote no records";
    // The dBASE run adds no row to runs, so min() just returns the values of the single row; the
    // Status case expects "1|STATUS|PC42|status".
    EXPECT_EQ(site.query("SELECT count(*), min(split_part(command, ' ', 1)), min(host), min(dataset) FROM runs"),
              "1|" + c.args[0] + "|PC42|" + c.table + "\n");
    // Gives 1 as soon as a record carries the run's id, and 0 when none does.
    EXPECT_EQ(site.query("SELECT count(DISTINCT run_id) FROM " + std::string(c.table) +
                         " WHERE run_id = (SELECT run_id FROM runs)"),
              "1\n");
}

INSTANTIATE_TEST_SUITE_P(
    EveryCommandKind, PostgresKinds,
    testing::Values(KindCase{"Status", {"STATUS", "/NOHW", "/TIMESTAMP", "/ID", "/DESC"}, "QORINV.DBF", "status"},
                    KindCase{"StatusUnpacked", {"STATUS", "/NOHW", "/UNPACKFIELDS"}, "QORINV.DBF", "status"},
                    KindCase{
                        "Files", {"FILES", "C:\\DOCS\\*.*", "C:\\BIN\\*.*", "/TIMESTAMP"}, "QORFILES.DBF", "files"},
                    KindCase{"DiskSpace", {"DISKSPACE", "/DRIVES=C"}, "QORDSKSP.DBF", "disk_space"}),
    [](const testing::TestParamInfo<KindCase>& row) { return row.param.name; });

}  // namespace

namespace {

// On the host a file record also names the file by its host path and long name; a simulated
// PC keeps the DOS names only.
TEST(PostgresOutput, FileRecordsOnTheHostCarryTheHostPathAndLongName) {
    qortest::PgSite site;
    QOR_NEED_POSTGRES(site.server);
    fs::create_directories(site.dir / "tree" / "Some Folder");
    qortest::writeFile(site.dir / "tree" / "Some Folder" / "a long name.txt", "x");
    qortest::RunOptions host;
    host.cwd = site.dir.path();
    const auto r = qortest::runQor(site.toPostgres({"FILES", (site.dir / "tree").string()}), host);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Without a WHERE this also proves that the folder gets no record of its own. The DOS name
    // drops the blanks, keeps six letters in upper case and adds a number: "a long name" becomes
    // ALONGN~1.
    EXPECT_EQ(
        site.query("SELECT filename, ext, host_path, long_name FROM files"),
        "ALONGN~1|TXT|" + (site.dir / "tree" / "Some Folder" / "a long name.txt").string() + "|a long name.txt\n");
    const auto simulated = qortest::runQor(site.toPostgres({"FILES", "C:\\DOCS\\README.TXT"}), site.options);
    ASSERT_EQ(simulated.exitCode, 0) << simulated.err;
    // The host run's record is still in the table, hence the filter on the name.
    EXPECT_EQ(site.query("SELECT filename, host_path IS NULL, long_name IS NULL FROM files WHERE filename = 'README'"),
              "README|t|t\n");
}

}  // namespace

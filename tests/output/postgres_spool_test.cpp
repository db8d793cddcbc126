// The spool of the PostgreSQL output: a run that cannot reach its server keeps its records
// in the spool folder and ends with exit code 185; the next run that reaches it sends them
// first, oldest first, each once. A password given in the connection never shows.
#include "postgres_site.h"
#include "support/fault_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int SpooledExit = 185;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(PostgresSpool, RunsMadeWhileTheServerIsAwayArriveOldestFirstAndOnce) {
    qortest::PgSite site;
    QOR_NEED_POSTGRES(site.server);
    const auto first = qortest::runQor(site.whileAway({"STATUS", "/NOHW"}), site.options);
    EXPECT_EQ(first.exitCode, SpooledExit) << first.err;
    EXPECT_TRUE(contains(first.err, "Records kept in spool folder " + (site.dir / "spool").string())) << first.err;
    EXPECT_FALSE(contains(first.err, "Number of records added")) << first.err;
    const auto second = qortest::runQor(site.whileAway({"DISKSPACE", "/DRIVES=C"}), site.options);
    EXPECT_EQ(second.exitCode, SpooledExit) << second.err;
    ASSERT_EQ(site.spooled().size(), 2u);

    const auto back = qortest::runQor(site.toPostgres({"FILES", "C:\\DOCS\\*.*"}), site.options);
    EXPECT_EQ(back.exitCode, 0) << back.err;
    EXPECT_TRUE(contains(back.err, "Spooled runs sent to the database: 2")) << back.err;
    EXPECT_TRUE(site.spooled().empty());
    // Arrival order is the order of the runs table's rows.
    EXPECT_EQ(site.query("SELECT string_agg(split_part(command, ' ', 1), ' ' ORDER BY ctid) FROM runs"),
              "STATUS DISKSPACE FILES\n");
    EXPECT_EQ(
        site.query("SELECT (SELECT count(*) FROM status) = (SELECT record_count FROM runs WHERE command = 'STATUS')"),
        "t\n");
    EXPECT_EQ(site.query("SELECT count(*) FROM disk_space"), "1\n");
    const auto again = qortest::runQor(site.toPostgres({"DISKSPACE", "/DRIVES=C"}), site.options);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(site.query("SELECT count(*) FROM runs"), "4\n");
}

// A run whose COMMIT reached the server but whose spool file was not removed (killed in
// between) is sent again: its run id makes that a no-op.
TEST(PostgresSpool, AResentRunAddsNothing) {
    qortest::PgSite site;
    QOR_NEED_POSTGRES(site.server);
    ASSERT_EQ(qortest::runQor(site.whileAway({"STATUS", "/NOHW"}), site.options).exitCode, SpooledExit);
    ASSERT_EQ(site.spooled().size(), 1u);
    const fs::path kept = site.dir / "spool" / site.spooled().front();
    const std::string bytes = qortest::readFile(kept);
    ASSERT_EQ(qortest::runQor(site.toPostgres({"DISKSPACE", "/DRIVES=C"}), site.options).exitCode, 0);
    const std::string records = site.query("SELECT count(*) FROM status");
    qortest::writeFile(kept, bytes);
    const auto resent = qortest::runQor(site.toPostgres({"DISKSPACE", "/DRIVES=C"}), site.options);
    EXPECT_EQ(resent.exitCode, 0) << resent.err;
    EXPECT_TRUE(site.spooled().empty());
    EXPECT_EQ(site.query("SELECT count(*) FROM status"), records);
    EXPECT_EQ(site.query("SELECT count(*) FROM runs WHERE command = 'STATUS'"), "1\n");
}

struct DamageCase {
    const char* name;
    const char* content;  // empty: the real file cut short
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class PostgresSpoolDamage : public testing::TestWithParam<DamageCase> {};

// A spool file that is not whole is never sent: it is named, kept aside as .BAD, and the
// runs after it still go.
TEST_P(PostgresSpoolDamage, ADamagedSpoolFileIsKeptAsideAndNotSent) {
    qortest::PgSite site;
    QOR_NEED_POSTGRES(site.server);
    ASSERT_EQ(qortest::runQor(site.whileAway({"STATUS", "/NOHW"}), site.options).exitCode, SpooledExit);
    const fs::path file = site.dir / "spool" / site.spooled().front();
    const std::string whole = qortest::readFile(file);
    const std::string damaged =
        *GetParam().content ? std::string(GetParam().content) : whole.substr(0, whole.size() - 40);
    qortest::writeFile(file, damaged);
    const auto next = qortest::runQor(site.toPostgres({"DISKSPACE", "/DRIVES=C"}), site.options);
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_TRUE(contains(next.err, "ERROR 65 - A file or resource is corrupt")) << next.err;
    EXPECT_TRUE(site.spooled().empty());
    ASSERT_EQ(site.spooled(".BAD").size(), 1u);
    EXPECT_EQ(qortest::readFile(site.dir / "spool" / site.spooled(".BAD").front()), damaged);
    EXPECT_EQ(site.query("SELECT string_agg(command, ' ') FROM runs"), "DISKSPACE\n");
}

INSTANTIATE_TEST_SUITE_P(Damage, PostgresSpoolDamage,
                         testing::Values(DamageCase{"CutShort", ""}, DamageCase{"Garbage", "not a spool file\n"},
                                         DamageCase{"NewerVersion", "QORSPOOL 9\nrun\tx\n"}),
                         [](const testing::TestParamInfo<DamageCase>& row) { return row.param.name; });

// Under a machine profile, without SPOOLDIR, the spool is C:\QOR\SPOOL.
TEST(PostgresSpool, AProfileSpoolsToTheQorFolderOfDriveC) {
    qortest::PgSite site;
    auto args = site.whileAway({"DISKSPACE", "/DRIVES=C"});
    args.pop_back();
    const auto r = qortest::runQor(args, site.options);
    EXPECT_EQ(r.exitCode, SpooledExit) << r.err;
    EXPECT_TRUE(contains(r.err, "Records kept in spool folder C:\\QOR\\SPOOL - ")) << r.err;
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(site.dir / "c" / "QOR" / "SPOOL"))
        files += entry.path().extension() == ".QSP";
    EXPECT_EQ(files, 1u);
}

// The password of the connection is in no output, log, trace, spool file or record: with a
// server that takes it and one that is away, the command line shown, the INI options shown,
// every trace letter, the run log and the error log.
TEST(PostgresSecrets, ThePasswordIsNeverShownOrStored) {
    qortest::PgSite site;
    QOR_NEED_POSTGRES(site.server);
    site.options.env["QORUSER"] = "ANN";  // shows the command line
    site.options.env["QORSI2"] = "1";     // shows every INI option read
    site.options.env["PGPASSWORD"] = qortest::PostgresServer::Password;
    qortest::writeFile(site.dir / "c" / "QOR.INI", "PGCONN = " + site.server.conninfo(site.database) + "\n");
    const std::vector<std::string> extra = {"/DEBUG=ACDEFHIMNOPRSTUVWXZ12", "/DEBUGFILE", "/LOG=EC", "/ONERROR=L",
                                            "ENV"};
    std::string everything;
    for (bool away : {false, true}) {
        auto args = away ? site.whileAway({"STATUS", "/NOHW"}) : site.toPostgres({"STATUS", "/NOHW"});
        args.insert(args.end(), extra.begin(), extra.end());
        if (!away) {  // the INI's connection string, with blanks in it, is the one used
            args.erase(
                std::find_if(args.begin(), args.end(), [](const std::string& a) { return a.starts_with("/PGCONN"); }));
        }
        const auto r = qortest::runQor(args, site.options);
        EXPECT_EQ(r.exitCode, away ? SpooledExit : 0) << r.err;
        everything += r.out + r.err;
    }
    EXPECT_TRUE(contains(everything, "Database: " + site.server.socketFolder() + "/5432/" + site.database + "/qortest"))
        << everything;
    EXPECT_TRUE(contains(everything, "password=********")) << everything;
    for (const auto& entry : fs::recursive_directory_iterator(site.dir / "c")) {
        if (entry.is_regular_file() && entry.path().filename() != "QOR.INI")
            everything += qortest::readFile(entry.path());
    }
    for (const std::string& name : site.spooled()) everything += qortest::readFile(site.dir / "spool" / name);
    ASSERT_EQ(site.spooled().size(), 1u);
    everything += site.query("SELECT * FROM runs") + site.query("SELECT * FROM status");
    EXPECT_TRUE(contains(everything, "ANN"));
    EXPECT_FALSE(contains(everything, qortest::PostgresServer::Password)) << everything;
}

}  // namespace

namespace {

// A spool folder on a full disk: the run cannot keep its records, says so with the system's
// error text and ends with exit code 1; nothing half-written is left to be sent later.
TEST(PostgresSpool, AFullDiskUnderTheSpoolLeavesNoPartOfTheRun) {
    qortest::PgSite site;
    const fs::path disk = site.dir / "disk";
    const std::string why = qortest::mountSmallDisk(disk, 64 * 1024);
    if (!why.empty()) GTEST_SKIP() << why;
    qortest::fillDisk(disk / "FILLER", 0);
    for (int i = 0; i < 100; ++i) site.options.env["QORFILL" + std::to_string(i)] = std::string(150, 'v');
    auto args = site.whileAway({"STATUS", "ENV", "/NOHW"});
    args.back() = "/SPOOLDIR=" + (disk / "spool").string();
    fs::create_directories(disk / "spool");
    const auto r = qortest::runQor(args, site.options);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(contains(r.err, "No space left on device")) << r.err;
    EXPECT_TRUE(fs::is_empty(disk / "spool"));
    qortest::unmountDisk(disk);
}

}  // namespace

namespace {

// A run of more records than it keeps in memory stages them in its spool file: kept whole
// while the server is away, sent from there once it is back.
TEST(PostgresSpool, ALongRunGoesThroughItsSpoolFile) {
    qortest::PgSite site;
    QOR_NEED_POSTGRES(site.server);
    constexpr int Files = 16000;  // about 1.25 MB of records
    fs::create_directories(site.dir / "c" / "MANY");
    for (int i = 0; i < Files; ++i)
        qortest::writeFile(site.dir / "c" / "MANY" / ("F" + std::to_string(i) + ".TXT"), "");
    const auto away = qortest::runQor(site.whileAway({"FILES", "C:\\MANY\\*.*"}), site.options);
    EXPECT_EQ(away.exitCode, SpooledExit) << away.err;
    ASSERT_EQ(site.spooled().size(), 1u);
    EXPECT_GT(fs::file_size(site.dir / "spool" / site.spooled().front()), 1024u * 1024u);
    const auto sent = qortest::runQor(site.toPostgres({"FILES", "C:\\MANY\\*.*"}), site.options);
    EXPECT_EQ(sent.exitCode, 0) << sent.err;
    EXPECT_TRUE(site.spooled().empty());
    EXPECT_EQ(site.query("SELECT string_agg(record_count::text, ' ' ORDER BY ctid) FROM runs"), "16000 16000\n");
    EXPECT_EQ(site.query("SELECT count(*), count(DISTINCT filename) FROM files"), "32000|16000\n");
    std::size_t left = 0;
    for (const auto& entry : fs::directory_iterator(site.dir / "spool")) left += entry.path().filename() != "SPOOL.LCK";
    EXPECT_EQ(left, 0u) << "no temporary file stays";
}

}  // namespace

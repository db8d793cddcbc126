// The SQLite output read back with the sqlite3 shell: every dataset kind holds what the dBASE
// output of the same records holds, each run is one runs row with its records, and a killed
// writer or a damaged file leaves every run whole.
#include "output/dataset.h"
#include "output/field_table.h"
#include "output/output_lifecycle.h"
#include "output/record_buffer.h"
#include "output/sql_schema.h"
#include "output_test_run.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using qortest::OutputRun;

constexpr qor::core::OutputType TypeSqlite = qor::core::OutputType::Sqlite;

// The first file of `dir` with the extension.
fs::path fileWithExtension(const fs::path& dir, const std::string& extension) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == extension) return entry.path();
    return {};
}

// Compares the records of a dBASE file (dbfread) with a table of an SQLite file (the sqlite3
// shell's JSON), field by field: a blank dBASE field is a NULL column, texts lose their
// trailing blanks in dBASE, dates are ISO text. Prints "same N" or each difference.
std::string compareWithDbase(const fs::path& dbf, const fs::path& db, const std::string& table) {
    return qortest::python(
               "import json, subprocess\n"
               "from dbfread import DBF\n"
               "out = subprocess.run(['sqlite3', '-json', '" +
               db.string() + "', 'SELECT * FROM \"" + table +
               "\" ORDER BY rowid'], capture_output=True, text=True, check=True).stdout\n"
               "rows = json.loads(out) if out.strip() else []\n"
               "recs = list(DBF('" +
               dbf.string() +
               "'))\n"
               "def norm(v):\n"
               "    if v is None: return ''\n"
               "    if hasattr(v, 'isoformat'): return v.isoformat()\n"
               "    return v.rstrip() if isinstance(v, str) else v\n"
               "bad = [] if len(rows) == len(recs) else ['records %d, rows %d' % (len(recs), len(rows))]\n"
               "for i, (r, s) in enumerate(zip(recs, rows)):\n"
               "    for name, value in r.items():\n"
               "        got = s.get(name.lower(), 'no column')\n"
               "        if norm(value) != norm(got): bad.append('%d %s: %r %r' % (i, name, value, got))\n"
               "print('\\n'.join(bad) if bad else 'same %d' % len(recs))\n")
        .out;
}

std::string sqlite(const fs::path& db, const std::string& sql) {
    return qortest::runShell("sqlite3 '" + db.string() + "' \"" + sql + "\" 2>&1").out;
}

// Two records of the kind, every field put in the first, every other field in the second.
void writeKind(OutputRun& t, qor::core::OutputType type, qor::core::DatasetKind kind) {
    for (const char* name : {"TIMESTAMP", "ID", "DESC", "SERVERS", "UNPACKFIELDS"}) t.set(name);
    t.set("USERNAME", "ANN");
    t.output(type, kind);
    qortest::stderrOf([&] {
        ASSERT_TRUE(qor::output::openbasedata(*t.run));
        const auto& fields = qor::output::state(*t.run).buffer->fields;
        constexpr std::size_t Stamps = 5;  // TSDATE TSTIME USERNAME COMPID USERID
        for (int record = 0; record < 2; ++record) {
            for (std::size_t slot = Stamps; slot < fields.size(); ++slot) {
                if (record == 1 && slot % 2 == 0 && slot != Stamps) continue;
                const auto& field = fields[slot];
                const int position = static_cast<int>(slot - Stamps);
                if (field.type == 'N')
                    qor::output::addbasedata(*t.run, position, static_cast<std::int64_t>(slot * 7 % 90) + record);
                else if (field.type == 'D')
                    qor::output::addbasedata(*t.run, position, "1993030" + std::to_string(record + 1));
                else
                    qor::output::addbasedata(
                        *t.run, position,
                        (field.name + "v" + std::to_string(record)).substr(0, static_cast<std::size_t>(field.width)));
            }
            qor::output::writebaserec(*t.run);
        }
        qor::output::closebasedata(*t.run);
    });
}

TEST(SqliteOutput, EveryDatasetKindHoldsWhatItsDbaseFileHolds) {
    for (const qor::output::SqlTable& table : qor::output::sqlTables()) {
        SCOPED_TRACE(table.name);
        OutputRun dbase, sql;
        writeKind(dbase, qor::core::OutputType::Dbase, table.kind);
        writeKind(sql, TypeSqlite, table.kind);
        const fs::path dbf = fileWithExtension(dbase.dir / "c", ".DBF");
        const fs::path db = fileWithExtension(sql.dir / "c", ".DB");
        ASSERT_FALSE(dbf.empty());
        ASSERT_FALSE(db.empty());
        EXPECT_EQ(compareWithDbase(dbf, db, table.name), "same 2\n");
        EXPECT_EQ(sqlite(db, "SELECT dataset, record_count, start_time FROM runs"),
                  table.name + "|2|1993-03-01 13:45:07\n");
    }
}

// A small PC for runs of the program: output to D:, fixed clock and machine name.
struct Site {
    Site() {
        fs::create_directories(dir / "c" / "DOS");
        fs::create_directories(dir / "d");
        qortest::writeFile(dir / "c" / "DOS" / "EDIT.COM", "edit");
        qortest::writeFile(dir / "c" / "AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
        qortest::writeFile(dir / "machine.ini",
                           "[machine]\nbase = bare\n[clock]\ndate = 1993-03-01\ntime = 13:45:07\n"
                           "[dos]\nversion = 6.20\ncurrent = C:\\\nmachine_name = PC42\n"
                           "[drives]\nC = c, total=104857600, free=52428800\nD = d, total=209715200, free=10485760\n");
        options.env["QORMACHINE"] = (dir / "machine.ini").string();
        options.cwd = dir / "c";
    }
    qortest::RunResult run(std::vector<std::string> args) const {
        args.push_back("/OUTDIR=D:\\");
        return qortest::runQor(args, options);
    }
    fs::path out(const std::string& name) const { return dir / "d" / name; }
    qortest::TempDir dir;
    qortest::RunOptions options;
};

TEST(SqliteOutput, CommandsWriteWhatTheirDbaseRunWrites) {
    const struct {
        std::vector<std::string> args;
        const char* table;
        const char* base;  // the file name without its extension
    } cases[] = {
        {{"STATUS", "/NOHW", "/UNPACKFIELDS"}, "status", "QORINV"},
        {{"DISKSPACE"}, "disk_space", "QORDSKSP"},
        {{"FILES", "C:\\*.*"}, "files", "QORFILES"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        Site site;
        auto args = c.args;
        for (const char* stamp : {"/ID", "/TIMESTAMP", "/DESC", "/USERNAME=ANN"}) args.push_back(stamp);
        auto dbaseArgs = args;
        dbaseArgs.push_back("/FILETYPE=DBASE");
        args.push_back("/SQLITE");
        const auto first = site.run(dbaseArgs);
        ASSERT_EQ(first.exitCode, 0) << first.err;
        const auto second = site.run(args);
        ASSERT_EQ(second.exitCode, 0) << second.err;
        EXPECT_NE(second.err.find(std::string("Created Datafile - D:\\") + c.base + ".DB"), std::string::npos)
            << second.err;
        const std::string compared =
            compareWithDbase(site.out(std::string(c.base) + ".DBF"), site.out(std::string(c.base) + ".DB"), c.table);
        EXPECT_EQ(compared.rfind("same ", 0), 0u) << compared;
        EXPECT_NE(compared, "same 0\n");
    }
}

// A listing longer than the records a run keeps in memory: those and the staged rest reach
// the file as one run, in the order of the listing, as its dBASE file holds them.
TEST(SqliteOutput, AListingPastTheHeldRecordsIsWholeAndInOrder) {
    qortest::TempDir dir;
    constexpr int Files = 2600;
    for (int i = 0; i < Files; ++i) {
        const fs::path folder = dir / "tree" / ("D" + std::to_string(i % 3));
        if (i < 3) fs::create_directories(folder);
        qortest::writeFile(folder / ("F" + std::to_string(i) + ".TXT"), "x");
    }
    fs::create_directories(dir / "out");
    qortest::RunOptions host;
    host.cwd = dir.path();
    for (const char* type : {"/FILETYPE=DBASE", "/SQLITE"}) {
        const auto r =
            qortest::runQor({"FILES", (dir / "tree").string(), type, "/OUTDIR=" + (dir / "out").string()}, host);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    const fs::path db = dir / "out" / "QORFILES.DB";
    EXPECT_EQ(compareWithDbase(dir / "out" / "QORFILES.DBF", db, "files"), "same " + std::to_string(Files) + "\n");
    EXPECT_EQ(sqlite(db, "SELECT count(*), min(record_count) FROM runs"), "1|" + std::to_string(Files) + "\n");
}

// On the host a file record also names the file by its host path and long name; a simulated
// PC keeps the DOS names only.
TEST(SqliteOutput, FileRecordsOnTheHostCarryTheHostPathAndLongName) {
    qortest::TempDir dir;
    fs::create_directories(dir / "tree" / "Some Folder");
    fs::create_directories(dir / "out");
    qortest::writeFile(dir / "tree" / "Some Folder" / "a long name.txt", "x");
    qortest::RunOptions host;
    host.cwd = dir.path();
    const auto r =
        qortest::runQor({"FILES", (dir / "tree").string(), "/SQLITE", "/OUTDIR=" + (dir / "out").string()}, host);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(sqlite(dir / "out" / "QORFILES.DB", "SELECT filename, ext, host_path, long_name FROM files"),
              "ALONGN~1|TXT|" + (dir / "tree" / "Some Folder" / "a long name.txt").string() + "|a long name.txt\n");

    Site site;
    ASSERT_EQ(site.run({"FILES", "C:\\DOS\\*.*", "/SQLITE"}).exitCode, 0);
    EXPECT_EQ(sqlite(site.out("QORFILES.DB"), "SELECT filename, host_path IS NULL, long_name IS NULL FROM files"),
              "EDIT|1|1\n");
}

TEST(SqliteOutput, TwoRunsAreTwoRunsRowsWithTheirRecordCounts) {
    Site site;
    for (int i = 0; i < 2; ++i) {
        const auto r = site.run({"STATUS", "/NOHW", "/SQLITE", "/APPEND"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    const fs::path db = site.out("QORINV.DB");
    EXPECT_EQ(sqlite(db,
                     "SELECT count(*), count(DISTINCT run_id), min(record_count) = max(record_count), "
                     "min(host), min(command), min(dataset), min(length(run_id)) FROM runs"),
              "2|2|1|PC42|STATUS|status|32\n");
    EXPECT_EQ(sqlite(db,
                     "SELECT count(*) FROM runs r WHERE record_count = "
                     "(SELECT count(*) FROM status s WHERE s.run_id = r.run_id) AND record_count > 0"),
              "2\n");
    EXPECT_EQ(sqlite(db, "PRAGMA journal_mode"), "delete\n");
}

TEST(SqliteOutput, ADamagedOrForeignFileIsReportedAndLeftAsItWas) {
    const std::string header = "SQLite format 3";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"text", "this is no database\n" + std::string(600, 'x')},
        {"damaged", header + std::string(1, '\0') + std::string(4080, '\x7f')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Site site;
        qortest::writeFile(site.out("QORINV.DB"), c.bytes);
        const auto r = site.run({"STATUS", "/NOHW", "/SQLITE", "/APPEND"});
        EXPECT_NE(r.exitCode, 0);
        EXPECT_NE(r.err.find("Error on file D:\\QORINV.DB with operation open"), std::string::npos) << r.err;
        EXPECT_EQ(qortest::readFile(site.out("QORINV.DB")), c.bytes);
        EXPECT_FALSE(fs::exists(site.out("QORINV.DB-journal")));
    }
}

// SQLite is loaded only by a run that writes a database. Where the library cannot be loaded
// (here a damaged copy found first along LD_LIBRARY_PATH), such a run ends with the file's open
// error and leaves the file as it was; every other run goes on without it.
TEST(SqliteOutput, ALibraryThatCannotBeLoadedEndsOnlyTheSqliteRun) {
    const struct {
        const char* what;
        bool databaseThere;
        std::vector<std::string> args;
    } cases[] = {
        {"new file", false, {"STATUS", "/NOHW", "/SQLITE"}},
        {"new file, appended", false, {"STATUS", "/NOHW", "/SQLITE", "/APPEND"}},
        {"appended", true, {"STATUS", "/NOHW", "/SQLITE", "/APPEND"}},
        {"replaced", true, {"STATUS", "/NOHW", "/SQLITE", "/OVERWRITE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Site site;
        std::string before;
        if (c.databaseThere) {
            ASSERT_EQ(site.run({"STATUS", "/NOHW", "/SQLITE"}).exitCode, 0);
            before = qortest::readFile(site.out("QORINV.DB"));
        }
        fs::create_directories(site.dir / "lib");
        qortest::writeFile(site.dir / "lib" / "libsqlite3.so.0", "");
        site.options.env["LD_LIBRARY_PATH"] = (site.dir / "lib").string();

        const auto r = site.run(c.args);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_NE(r.err.find("Error on file D:\\QORINV.DB with operation open (libsqlite3.so.0 cannot be loaded"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(fs::exists(site.out("QORINV.DB")), c.databaseThere);
        if (c.databaseThere) {
            EXPECT_TRUE(qortest::readFile(site.out("QORINV.DB")) == before);
        }
        EXPECT_FALSE(fs::exists(site.out("QORINV.DB-journal")));

        const auto dbase = site.run({"STATUS", "/NOHW", "/FILETYPE=DBASE"});
        EXPECT_EQ(dbase.exitCode, 0) << dbase.err;
        EXPECT_TRUE(fs::exists(site.out("QORINV.DBF")));
    }
}

TEST(SqliteOutput, ASymbolicLinkInPlaceOfTheFileIsNeverWritten) {
    Site site;
    qortest::writeFile(site.dir / "target.db", "");
    fs::create_symlink(site.dir / "target.db", site.out("QORINV.DB"));
    const auto r = site.run({"STATUS", "/NOHW", "/SQLITE", "/APPEND"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(fs::file_size(site.dir / "target.db"), 0u) << r.err;
}

// A writer that holds the file's write lock longer than LOCKWAIT: the run ends with message
// 98 and its records are not in the file; once the lock is free the next run gets in.
TEST(SqliteOutput, ALockHeldLongerThanLockwaitEndsTheRun) {
    Site site;
    ASSERT_EQ(site.run({"STATUS", "/NOHW", "/SQLITE", "/APPEND"}).exitCode, 0);
    const fs::path db = site.out("QORINV.DB");
    const auto holder =
        qortest::runShell("(echo 'BEGIN IMMEDIATE;'; sleep 3; echo 'COMMIT;') </dev/null 2>/dev/null | sqlite3 '" +
                          db.string() + "' >/dev/null 2>&1 & echo $!");
    usleep(500000);
    const auto waited = site.run({"STATUS", "/NOHW", "/SQLITE", "/APPEND", "/LOCKWAIT=1"});
    EXPECT_EQ(waited.exitCode, 1);
    EXPECT_NE(waited.err.find("No lock on D:\\QORINV.DB within 1 seconds"), std::string::npos) << waited.err;
    qortest::runShell("while kill -0 " + holder.out.substr(0, holder.out.find('\n')) +
                      " 2>/dev/null; do sleep 0.1; done");
    EXPECT_EQ(sqlite(db, "SELECT count(*) FROM runs"), "1\n");
    ASSERT_EQ(site.run({"STATUS", "/NOHW", "/SQLITE", "/APPEND"}).exitCode, 0);
    EXPECT_EQ(sqlite(db, "SELECT count(*) FROM runs"), "2\n");
}

// Runs of the program appending to one file, killed with SIGKILL at random moments.
constexpr int Tags = 20;

pid_t startTaggedRun(const Site& site, int id) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    alarm(60);
    if (chdir(site.options.cwd.c_str()) != 0) _exit(127);
    const int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, 0);
    dup2(nothing, 1);
    dup2(nothing, 2);
    std::vector<std::string> env{"PATH=/usr/bin:/bin", "QORMACHINE=" + site.options.env.at("QORMACHINE")};
    for (int i = 0; i < Tags; ++i) env.push_back("TAG" + std::to_string(i) + "=R" + std::to_string(id) + "X");
    std::vector<std::string> args{std::getenv("QOR_BIN") ? std::getenv("QOR_BIN") : "build/qor",
                                  "STATUS",
                                  "ENV",
                                  "/SQLITE",
                                  "/NOHW",
                                  "/APPEND",
                                  "/OUTDIR=D:\\"};
    std::vector<char*> a, e;
    for (auto& s : args) a.push_back(s.data());
    a.push_back(nullptr);
    for (auto& s : env) e.push_back(s.data());
    e.push_back(nullptr);
    execve(a[0], a.data(), e.data());
    _exit(127);
}

TEST(SqliteOutput, KilledWritersLeaveOnlyWholeRuns) {
    Site site;
    constexpr int AtOnce = 10, KillsWanted = 10, MostRuns = 300;
    std::mt19937 random(2212);
    std::map<pid_t, int> running;
    std::set<int> finished, killed;
    int started = 0;
    auto reap = [&](pid_t pid, int status) {
        const int id = running[pid];
        if (WIFSIGNALED(status))
            killed.insert(id);
        else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            finished.insert(id);
        else
            ADD_FAILURE() << "run " << id << " ended with " << status;
        running.erase(pid);
    };
    while ((static_cast<int>(killed.size()) < KillsWanted || static_cast<int>(finished.size()) < KillsWanted) &&
           started < MostRuns) {
        while (static_cast<int>(running.size()) < AtOnce) running[startTaggedRun(site, started)] = started, ++started;
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 30000)(random)));
        // The runs that ended are reaped first, so the kill lands on one still running.
        int status = 0;
        for (pid_t done; (done = waitpid(-1, &status, WNOHANG)) > 0;)
            if (running.count(done)) reap(done, status);
        if (static_cast<int>(killed.size()) >= KillsWanted || running.empty()) continue;
        auto victim = running.begin();
        std::advance(victim, std::uniform_int_distribution<int>(0, static_cast<int>(running.size()) - 1)(random));
        const pid_t pid = victim->first;
        kill(pid, SIGKILL);
        if (waitpid(pid, &status, 0) == pid) reap(pid, status);
    }
    while (!running.empty()) {
        int status = 0;
        const pid_t pid = waitpid(running.begin()->first, &status, 0);
        if (pid > 0) reap(pid, status);
    }
    ASSERT_GE(static_cast<int>(killed.size()), KillsWanted);
    const fs::path db = site.out("QORINV.DB");
    // The next run rolls back what a kill during a commit left in the journal.
    ASSERT_EQ(site.run({"STATUS", "/NOHW", "/SQLITE", "/APPEND"}).exitCode, 0);
    EXPECT_EQ(sqlite(db, "PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(sqlite(db,
                     "SELECT count(*) FROM runs r WHERE record_count <> "
                     "(SELECT count(*) FROM status s WHERE s.run_id = r.run_id)"),
              "0\n");
    EXPECT_EQ(sqlite(db, "SELECT count(*) FROM status WHERE run_id NOT IN (SELECT run_id FROM runs)"), "0\n");
    // Tagged records per writer: Tags for each finished one, Tags or none for a killed one.
    std::map<int, int> tagged;
    std::istringstream rows(sqlite(db, "SELECT value FROM status WHERE value LIKE 'TAG%=R%X'"));
    for (std::string row; std::getline(rows, row);) tagged[std::atoi(row.substr(row.find("=R") + 2).c_str())]++;
    for (int id : finished) EXPECT_EQ(tagged[id], Tags) << "finished run " << id;
    for (int id : killed)
        EXPECT_TRUE(tagged[id] == 0 || tagged[id] == Tags) << "killed run " << id << ": " << tagged[id];
    RecordProperty("runs", started);
    RecordProperty("killed", static_cast<int>(killed.size()));
}

}  // namespace

// Many workstations at once into one PostgreSQL database, with the server stopped halfway
// and writers killed at random moments: every run arrives once and whole, none is lost, none
// doubled. Each test starts a server of its own.
#include "postgres_site.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int SpooledExit = 185;
constexpr int EnvironmentStrings = 40;  // each a status record of every run

// A server of the site's own, made before the site that uses it.
struct OwnServer {
    qortest::PostgresServer server_;
};

struct LoadSite : OwnServer, qortest::PgSite {
    LoadSite() : qortest::PgSite(server_) {
        for (int i = 0; i < EnvironmentStrings; ++i) options.env["QORFILL" + std::to_string(i)] = std::string(60, 'v');
    }
    // A shell script: `writers` loops of `runs` STATUS runs each, all at once; each exit code
    // is one line of exits.<writer>. With `killing`, every other run is killed after a random
    // delay of up to 1.2 times what the writer's last whole run took, so that kills land in
    // every part of a run however fast the machine is.
    std::string script(int writers, int runs, bool killing = false) const {
        std::ostringstream s;
        const std::string exits = "'" + (dir / "exits.").string() + "'$w";
        s << "cd '" << (dir / "c").string() << "'\n";
        for (const auto& [name, value] : options.env) s << "export " << name << "='" << value << "'\n";
        s << "for w in $(seq " << writers << "); do (\n  d=50\n  for r in $(seq " << runs << "); do\n";
        std::string args;
        for (const std::string& a : toPostgres({"STATUS", "ENV", "/NOHW"})) args += " '" + a + "'";
        const std::string whole = "    \"$QOR_BIN\"" + args + " >/dev/null 2>>'" + (dir / "err.").string() +
                                  "'$w; echo $? >> " + exits + "\n";
        if (killing) {
            s << "    if [ $((r % 2)) -eq 0 ]; then\n"
              << "      t0=$(date +%s%N)\n  " << whole << "      d=$(( ($(date +%s%N) - t0) / 1000000 + 1 ))\n"
              << "    else\n"
              << "      \"$QOR_BIN\"" << args << " >/dev/null 2>&1 & pid=$!\n"
              << "      sleep $(awk -v r=$RANDOM -v d=$d 'BEGIN { printf \"%.3f\", r % (d * 12 / 10 + 1) / 1000 }')\n"
              << "      kill -9 $pid 2>/dev/null; wait $pid; echo $? >> " << exits << "\n"
              << "    fi\n";
        } else {
            s << whole;
        }
        s << "  done) &\ndone\nwait\n";
        return s.str();
    }
    qortest::RunResult load(int writers, int runs, bool killing = false) const {
        qortest::writeFile(dir / "load.sh", script(writers, runs, killing));
        return qortest::runShell("QOR_BIN='" + std::string(std::getenv("QOR_BIN")) + "' /bin/sh '" +
                                 (dir / "load.sh").string() + "'");
    }
    // How often each exit code came.
    std::map<int, int> exits() const {
        std::map<int, int> counted;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            if (!entry.path().filename().string().starts_with("exits.")) continue;
            std::istringstream in(qortest::readFile(entry.path()));
            for (int code; in >> code;) ++counted[code];
        }
        return counted;
    }
    // The spooled runs that the runs of the load say they sent, all together.
    int sentFromSpool() const {
        int sent = 0;
        const std::string line = "Spooled runs sent to the database: ";
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            if (!entry.path().filename().string().starts_with("err.")) continue;
            std::istringstream in(qortest::readFile(entry.path()));
            for (std::string text; std::getline(in, text);)
                if (const auto at = text.find(line); at != std::string::npos)
                    sent += std::stoi(text.substr(at + line.size()));
        }
        return sent;
    }
    // Runs in the database whose records are not all there (or more than all).
    std::string brokenRuns() const {
        return query(
            "SELECT count(*) FROM runs r WHERE record_count <> (SELECT count(*) FROM status s WHERE s.run_id = "
            "r.run_id)");
    }
};

std::string describe(const std::map<int, int>& exits) {
    std::string text;
    for (const auto& [code, count] : exits) text += std::to_string(code) + ":" + std::to_string(count) + " ";
    return text;
}

TEST(PostgresLoad, FiftyWritersOfFortyRunsEachArriveOnceAndWhole) {
    LoadSite site;
    QOR_NEED_POSTGRES(site.server);
    constexpr int Writers = 50, Runs = 40;
    site.load(Writers, Runs);
    const auto exits = site.exits();
    std::printf("exit codes (code:runs): %s\n", describe(exits).c_str());
    EXPECT_EQ(exits.size(), 1u) << describe(exits);
    EXPECT_EQ(exits.count(0) ? exits.at(0) : 0, Writers * Runs) << describe(exits);
    EXPECT_EQ(site.query("SELECT count(*), count(DISTINCT run_id) FROM runs"), "2000|2000\n");
    EXPECT_EQ(site.brokenRuns(), "0\n");
    EXPECT_EQ(site.query("SELECT min(record_count) > 40 FROM runs"), "t\n");
    EXPECT_TRUE(site.spooled().empty());
}

TEST(PostgresLoad, RunsMadeWhileTheServerWasStoppedArriveAfterItComesBack) {
    LoadSite site;
    QOR_NEED_POSTGRES(site.server);
    constexpr int Writers = 10, Runs = 30;
    std::thread load([&] { site.load(Writers, Runs); });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_TRUE(site.server.stop());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(site.server.start());
    load.join();
    const auto exits = site.exits();
    std::printf("exit codes (code:runs): %s\n", describe(exits).c_str());
    const int spooledRuns = exits.count(SpooledExit) ? exits.at(SpooledExit) : 0;
    EXPECT_GT(spooledRuns, 0) << describe(exits);
    EXPECT_EQ(spooledRuns + (exits.count(0) ? exits.at(0) : 0), Writers * Runs) << describe(exits);
    // The next run sends what is still kept; no kept run was sent by two runs.
    const auto next = qortest::runQor(site.toPostgres({"STATUS", "ENV", "/NOHW"}), site.options);
    EXPECT_EQ(next.exitCode, 0) << next.err;
    const std::string line = "Spooled runs sent to the database: ";
    const auto at = next.err.find(line);
    const int sentLast = at == std::string::npos ? 0 : std::stoi(next.err.substr(at + line.size()));
    EXPECT_EQ(site.sentFromSpool() + sentLast, spooledRuns);
    EXPECT_TRUE(site.spooled().empty());
    EXPECT_EQ(site.query("SELECT count(*), count(DISTINCT run_id) FROM runs"),
              std::to_string(Writers * Runs + 1) + "|" + std::to_string(Writers * Runs + 1) + "\n");
    EXPECT_EQ(site.brokenRuns(), "0\n");
}

TEST(PostgresLoad, WritersKilledAtRandomMomentsLeaveOnlyWholeRuns) {
    LoadSite site;
    QOR_NEED_POSTGRES(site.server);
    constexpr int Writers = 20, Runs = 20;
    site.load(Writers, Runs, true);
    const auto exits = site.exits();
    std::printf("exit codes (code:runs): %s\n", describe(exits).c_str());
    EXPECT_GT(exits.count(137) ? exits.at(137) : 0, 0) << describe(exits);
    EXPECT_GT(exits.count(0) ? exits.at(0) : 0, 0) << describe(exits);
    EXPECT_EQ(site.brokenRuns(), "0\n");
    // Every run that ended normally is in, and no more than the runs started.
    const int done = exits.count(0) ? exits.at(0) : 0;
    const int inDatabase = std::stoi(site.query("SELECT count(*) FROM runs"));
    EXPECT_GE(inDatabase, done);
    EXPECT_LE(inDatabase, Writers * Runs);
    EXPECT_GE(done, Writers * Runs / 2) << "every run not killed ends normally";
    EXPECT_TRUE(site.spooled().empty());
}

}  // namespace

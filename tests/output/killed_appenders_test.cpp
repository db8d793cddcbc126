// Runs of the real program appending to one shared output file, twenty at a time, killed
// with SIGKILL at random moments: every run that finished has all its records in the file,
// every killed one all or none, and after the next run the file is whole (dBASE: the size
// its header counts; text: whole CR LF lines; JSON Lines: every line one JSON object;
// worksheet: readable, ending in its end record).
#include "support/capture.h"
#include "support/sim_pc.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int AtOnce = 20;
// Environment strings of each run, each a record naming the run; few enough that every run
// fits below the worksheet's last row.
constexpr int TaggedStrings = 10;
constexpr int KillsWanted = 20;
// The worksheet holds 8,192 rows: every run of a round, and the one after it, fit below its
// last row.
constexpr int MostRuns = 8192 / TaggedStrings - AtOnce - 10;

struct Format {
    const char* type;
    const char* file;
};

// Starts `qor STATUS ENV` appending to the shared file, as run `id`.
pid_t startRun(const std::filesystem::path& dir, const Format& f, int id) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // A hung run ends, but not a slow one: under a sanitizer, beside other tests, twenty LOTUS
    // appenders queue for the lock on a growing sheet for longer than a minute, and a run the
    // alarm ended would count as killed, never as finished.
    alarm(600);
    if (chdir((dir / "c").c_str()) != 0) _exit(127);
    const int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, 0);
    dup2(nothing, 1);
    {
        const int err = open((dir / ("err" + std::to_string(id) + ".txt")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
    }
    std::vector<std::string> env{"PATH=/usr/bin:/bin", "QORMACHINE=" + (dir / "machine.ini").string()};
    for (int i = 0; i < TaggedStrings; ++i) env.push_back("TAG" + std::to_string(i) + "=R" + std::to_string(id) + "X");
    std::vector<std::string> args{std::getenv("QOR_BIN") ? std::getenv("QOR_BIN") : "build/qor",
                                  "STATUS",
                                  "ENV",
                                  std::string("/FILETYPE=") + f.type,
                                  "/NOHW",
                                  "/APPEND"};
    std::vector<char*> a, e;
    for (auto& s : args) a.push_back(s.data());
    a.push_back(nullptr);
    for (auto& s : env) e.push_back(s.data());
    e.push_back(nullptr);
    execve(a[0], a.data(), e.data());
    _exit(127);
}

// The text of the file as an independent reader sees it: dbfread's VALUE fields, the
// worksheet as CSV from ssconvert, the text file as it stands.
std::string readBack(const std::filesystem::path& file, const Format& f) {
    const std::string type = f.type;
    if (type == "DBASE") {
        auto r =
            qortest::python("from dbfread import DBF\nfor r in DBF('" + file.string() + "'):\n    print(r['VALUE'])\n");
        return r.exitCode == 0 ? r.out : "";
    }
    if (type == "LOTUS") {
        const auto csv = file.parent_path().parent_path() / "sheet.csv";
        auto r = qortest::runShell("ssconvert '" + file.string() + "' '" + csv.string() + "' 2>/dev/null");
        return r.exitCode == 0 ? qortest::readFile(csv) : "";
    }
    return qortest::readFile(file);
}

// Records of each run: the tag "=R<id>X" counted in the text.
std::map<int, int> recordsPerRun(const std::string& text) {
    std::map<int, int> out;
    for (auto at = text.find("=R"); at != std::string::npos; at = text.find("=R", at + 2)) {
        const auto end = text.find('X', at);
        if (end == std::string::npos) break;
        out[std::atoi(text.substr(at + 2, end - at - 2).c_str())]++;
    }
    return out;
}

void expectWholeFile(const std::filesystem::path& file, const Format& f) {
    const std::string bytes = qortest::readFile(file);
    const std::string type = f.type;
    if (type == "DBASE") {
        ASSERT_GE(bytes.size(), 12u);
        const auto u = [&](std::size_t at) { return std::uint64_t{static_cast<unsigned char>(bytes[at])}; };
        const std::uint64_t count = u(4) | u(5) << 8 | u(6) << 16 | u(7) << 24;
        const std::uint64_t header = u(8) | u(9) << 8, width = u(10) | u(11) << 8;
        EXPECT_EQ(bytes.size(), header + count * width + 1);
        EXPECT_EQ(bytes.back(), '\x1a');
    } else if (type == "ASCII") {
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
            ASSERT_EQ(bytes[at - 1], '\r') << "a torn line at byte " << at;
    } else if (type == "JSONL") {
        const auto r = qortest::python("import json\ntext = open('" + file.string() +
                                       "', encoding='utf-8').read()\n"
                                       "assert text.endswith('\\n')\n"
                                       "print(all(isinstance(json.loads(l), dict) for l in text.split('\\n')[:-1]))\n");
        EXPECT_EQ(r.out, "True\n") << r.out;
    } else {
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x01\x00\x00\x00", 4));
    }
}

}  // namespace

TEST(KilledAppenders, EveryRunReachesTheSharedFileWholeOrNotAtAll) {
    for (const Format& f : {Format{"DBASE", "QORINV.DBF"}, Format{"ASCII", "QORINV.ASC"}, Format{"LOTUS", "QORINV.WK1"},
                            Format{"JSONL", "QORINV.JSL"}}) {
        const qortest::SimPc pc;
        const qortest::TempDir& dir = pc.dir;
        {
            int status = 0;
            const pid_t first = startRun(dir.path(), f, 0);  // APPEND without a file makes it
            ASSERT_EQ(waitpid(first, &status, 0), first);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << f.type;
        }
        std::mt19937 random(1221);
        std::map<pid_t, int> running;
        std::set<int> finished{0}, killed;
        int started = 1;
        auto reap = [&](pid_t pid, int status) {
            const int id = running[pid];
            if (WIFSIGNALED(status))
                killed.insert(id);
            else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                finished.insert(id);
            else
                ADD_FAILURE() << f.type << ": run " << id << " ended with " << status << "\n"
                              << qortest::readFile(dir / ("err" + std::to_string(id) + ".txt"));
            running.erase(pid);
        };
        while ((static_cast<int>(killed.size()) < KillsWanted || static_cast<int>(finished.size()) < KillsWanted) &&
               started < MostRuns) {
            while (static_cast<int>(running.size()) < AtOnce) {
                const int id = started++;
                running[startRun(dir.path(), f, id)] = id;
            }
            usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
            int status = 0;
            // The runs that ended are reaped first, so the victim is one still running: on a
            // loaded machine most of the twenty may have ended during the sleep, and a kill
            // sent to one of them would make no kill at all.
            for (pid_t pid; (pid = waitpid(-1, &status, WNOHANG)) > 0;)
                if (running.count(pid)) reap(pid, status);
            // Once the kills are made, the runs are left to finish.
            if (static_cast<int>(killed.size()) < KillsWanted && !running.empty()) {
                auto victim = running.begin();
                std::advance(victim,
                             std::uniform_int_distribution<int>(0, static_cast<int>(running.size()) - 1)(random));
                const pid_t victimPid = victim->first;
                kill(victimPid, SIGKILL);
                if (waitpid(victimPid, &status, 0) == victimPid) reap(victimPid, status);
            }
        }
        while (!running.empty()) {
            int status = 0;
            const pid_t pid = waitpid(running.begin()->first, &status, 0);
            if (pid > 0) reap(pid, status);
        }
        ASSERT_GE(static_cast<int>(killed.size()), KillsWanted) << f.type;

        const auto file = dir / "c" / f.file;
        auto records = recordsPerRun(readBack(file, f));
        for (int id : finished) EXPECT_EQ(records[id], TaggedStrings) << f.type << ": finished run " << id;
        int killedWithAll = 0;
        for (int id : killed) {
            EXPECT_TRUE(records[id] == 0 || records[id] == TaggedStrings)
                << f.type << ": killed run " << id << " left " << records[id];
            killedWithAll += records[id] == TaggedStrings;
        }
        RecordProperty(std::string(f.type) + "_runs", started);
        RecordProperty(std::string(f.type) + "_killed", static_cast<int>(killed.size()));
        RecordProperty(std::string(f.type) + "_killed_with_all", killedWithAll);
        // The next run heals whatever a kill left past the end.
        int status = 0;
        const pid_t last = startRun(dir.path(), f, 9999);
        ASSERT_EQ(waitpid(last, &status, 0), last);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << f.type;
        expectWholeFile(file, f);
        records = recordsPerRun(readBack(file, f));
        EXPECT_EQ(records[9999], TaggedStrings) << f.type;
        for (int id : finished) EXPECT_EQ(records[id], TaggedStrings) << f.type << ": finished run " << id;
        std::size_t strays = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "c"))
            strays += entry.path().filename().string().rfind('.', 0) == 0;
        EXPECT_EQ(strays, 0u) << f.type;
    }
}

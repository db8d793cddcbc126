// Appending: buffered records of a new file, a run's records reaching an existing shared file
// all at once, many processes appending to one file, cutting a file back.
#include <gtest/gtest.h>

#include <cstdio>
#include <csignal>
#include <map>
#include <random>
#include <filesystem>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "dbase/table.h"
#include "dbase_test_util.h"

using namespace qor::dbase;

namespace {

const std::vector<FieldSpec> kLogFields = {{"WRITER", 'N', 4, 0}, {"SEQ", 'N', 6, 0}, {"NOTE", 'C', 20, 0}};

Result appendLog(Table& table, int writer, int seq) {
    table.blankRecord();
    table.replaceNumber(1, writer);
    table.replaceNumber(2, seq);
    table.replaceText(3, "writer " + std::to_string(writer));
    return table.append();
}

void createLog(const std::string& path, int records) {
    Table table;
    ASSERT_TRUE(table.create(path, kLogFields).ok());
    for (int i = 1; i <= records; ++i) ASSERT_TRUE(appendLog(table, 0, i).ok());
    ASSERT_TRUE(table.close().ok());
}

std::int32_t countOnDisk(const std::string& path) {
    Table reader;
    EXPECT_TRUE(reader.open(path).ok());
    return reader.recordCount();
}

const char* kDbfreadCount = R"(
import sys, dbfread
t = dbfread.DBF(sys.argv[1])
rows = list(t)
pairs = set((int(r['WRITER']), int(r['SEQ'])) for r in rows)
print(len(rows), len(pairs))
)";

}  // namespace

// A run's records reach an existing file all at once, at the close; until then they can be
// read back from memory and from the staging file (3000 records of 31 bytes overflow the
// memory buffer), and nothing of them is on disk.
TEST(Append, ExistingFileGetsTheRecordsOfARunAllAtOnceAtTheClose) {
    qortest::TempDir dir;
    std::string path = (dir / "LOG.DBF").string();
    createLog(path, 2);
    const std::string before = qortest::readFile(path);
    Table table;
    ASSERT_TRUE(table.open(path, OpenMode::Update).ok());
    for (int seq = 3; seq <= 3002; ++seq) ASSERT_TRUE(appendLog(table, 1, seq).ok());
    EXPECT_EQ(table.recordNumber(), 3002);
    EXPECT_EQ(table.recordCount(), 3002);
    EXPECT_EQ(countOnDisk(path), 2);
    EXPECT_EQ(qortest::readFile(path), before);
    for (int record : {4, 2000, 3002}) {
        ASSERT_TRUE(table.goTo(record).ok()) << record;
        EXPECT_EQ(table.fieldLong(2), record) << record;
    }
    ASSERT_TRUE(table.close().ok());
    EXPECT_EQ(countOnDisk(path), 3002);
    EXPECT_EQ(dbtest::runScript(dir, dbtest::kPython, "count.py", kDbfreadCount, {path}), "3002 3002\n");
    std::size_t leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        leftovers += entry.path().filename().string().rfind('.', 0) == 0;
    EXPECT_EQ(leftovers, 0u);  // no staging file stays behind
}

// Records dropped before the close never reach the file.
TEST(Append, DroppedRecordsLeaveTheFileAsItWas) {
    qortest::TempDir dir;
    std::string path = (dir / "LOG.DBF").string();
    createLog(path, 2);
    const std::string before = qortest::readFile(path);
    Table table;
    ASSERT_TRUE(table.open(path, OpenMode::Update).ok());
    for (int seq = 3; seq <= 3002; ++seq) ASSERT_TRUE(appendLog(table, 1, seq).ok());
    table.dropAppended();
    ASSERT_TRUE(table.close().ok());
    EXPECT_EQ(qortest::readFile(path), before);
}

// What a killed run left past the count (two whole records and a torn one) is cut off by the
// next append, which then ends the file in its own records.
TEST(Append, TheNextAppendCutsOffWhatAKilledRunLeftPastTheCount) {
    qortest::TempDir dir;
    std::string path = (dir / "LOG.DBF").string();
    createLog(path, 2);
    std::string bytes = qortest::readFile(path);
    bytes.pop_back();  // the end mark
    bytes += std::string(31 * 2 + 7, 'x');
    qortest::writeFile(path, bytes);
    EXPECT_EQ(countOnDisk(path), 2);
    Table table;
    ASSERT_TRUE(table.open(path, OpenMode::Update).ok());
    ASSERT_TRUE(appendLog(table, 1, 3).ok());
    ASSERT_TRUE(table.close().ok());
    EXPECT_EQ(countOnDisk(path), 3);
    EXPECT_EQ(dbtest::runScript(dir, dbtest::kPython, "count.py", kDbfreadCount, {path}), "3 3\n");
    const std::string after = qortest::readFile(path);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), '\x1a');
    EXPECT_EQ(after.size(), static_cast<std::size_t>(32 + 32 * 3 + 1 + 31 * 3 + 1));
}

TEST(Append, NewFileBuffersRecordsUntilTheBufferFills) {
    qortest::TempDir dir;
    std::string path = (dir / "LOG.DBF").string();
    Table table;
    ASSERT_TRUE(table.create(path, kLogFields).ok());
    ASSERT_TRUE(appendLog(table, 0, 1).ok());
    EXPECT_EQ(countOnDisk(path), 0);
    for (int i = 2; i <= 3000; ++i) ASSERT_TRUE(appendLog(table, 0, i).ok());
    std::int32_t written = countOnDisk(path);
    EXPECT_GT(written, 0);  // 3000 records of 31 bytes fill the buffer at least once
    EXPECT_LT(written, 3000);
    ASSERT_TRUE(table.goTo(2999).ok());  // a record still in the buffer reads back
    EXPECT_EQ(table.fieldLong(2), 2999);
    ASSERT_TRUE(table.close().ok());
    EXPECT_EQ(countOnDisk(path), 3000);
    EXPECT_EQ(std::filesystem::file_size(path), 32u + 3 * 32 + 1 + 3000 * 31 + 1);
}

TEST(Append, TruncateTakesTheFileBack) {
    qortest::TempDir dir;
    std::string path = (dir / "LOG.DBF").string();
    createLog(path, 5);
    auto before = std::filesystem::file_size(path);
    Table table;
    ASSERT_TRUE(table.open(path, OpenMode::Update).ok());
    for (int i = 6; i <= 8; ++i) ASSERT_TRUE(appendLog(table, 1, i).ok());
    EXPECT_EQ(table.truncate(9).code(), ErrorCode::BadRecord);
    ASSERT_TRUE(table.truncate(5).ok());
    EXPECT_EQ(table.recordCount(), 5);
    ASSERT_TRUE(table.close().ok());
    EXPECT_EQ(std::filesystem::file_size(path), before);
    EXPECT_EQ(dbtest::runScript(dir, dbtest::kPython, "count.py", kDbfreadCount, {path}), "5 5\n");
}

TEST(Append, WithdrawnRecordsAreCutWhenTheyEndTheFileElseFlaggedDeleted) {
    qortest::TempDir dir;
    std::string path = (dir / "LOG.DBF").string();
    createLog(path, 5);
    Table table;
    ASSERT_TRUE(table.open(path, OpenMode::Update).ok());
    for (int i = 6; i <= 9; ++i) ASSERT_TRUE(appendLog(table, 1, i).ok());
    EXPECT_EQ(table.withdrawRecords({{8, 11}}).code(), ErrorCode::BadRecord);  // past the last
    ASSERT_TRUE(table.withdrawRecords({{6, 7}, {8, 9}}).ok());
    EXPECT_EQ(table.recordCount(), 9);
    ASSERT_TRUE(table.goTo(6).ok());
    EXPECT_TRUE(table.deleted());
    ASSERT_TRUE(table.goTo(7).ok());
    EXPECT_FALSE(table.deleted());
    ASSERT_TRUE(table.withdrawRecords({{9, 10}}).ok());
    EXPECT_EQ(table.recordCount(), 8);
    ASSERT_TRUE(table.close().ok());
    EXPECT_EQ(std::filesystem::file_size(path), 32u + 3 * 32 + 1 + 8 * 31 + 1);
    EXPECT_EQ(dbtest::runScript(dir, dbtest::kPython, "count.py", kDbfreadCount, {path}), "6 6\n");
}

// Twenty processes append 200 records each to one existing file.
TEST(Append, ConcurrentAppendersLoseNothing) {
    constexpr int kWriters = 20;
    constexpr int kEach = 200;
    qortest::TempDir dir;
    std::string path = (dir / "SHARED.DBF").string();
    createLog(path, 0);
    std::vector<pid_t> children;
    for (int writer = 1; writer <= kWriters; ++writer) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Table table;
            Result r = table.open(path, OpenMode::Update);
            for (int seq = 1; r && seq <= kEach; ++seq) r = appendLog(table, writer, seq);
            if (r) r = table.close();
            if (!r) std::fprintf(stderr, "writer %d: %s\n", writer, r.message().c_str());
            _exit(r ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Table table;
    ASSERT_TRUE(table.open(path).ok());
    ASSERT_EQ(table.recordCount(), kWriters * kEach);
    std::set<std::pair<int, int>> seen;
    for (Result r = table.goTo(1); r.ok(); r = table.skip()) seen.insert({table.fieldLong(1), table.fieldLong(2)});
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kWriters * kEach));
    EXPECT_EQ(std::filesystem::file_size(path), 32u + 3 * 32 + 1 + kWriters * kEach * 31 + 1);
    EXPECT_EQ(dbtest::runScript(dir, dbtest::kPython, "count.py", kDbfreadCount, {path}), "4000 4000\n");
}

// Twenty appenders at a time, each a run of 3000 records (past the memory buffer, so through
// a staging file), and SIGKILL at random moments, until at least twenty runs were killed:
// every finished run has all its records, every killed run all or none of them, and the next
// append leaves a file whose size is exactly what its header counts.
TEST(Append, RunsKilledAtAnyMomentLeaveAllTheirRecordsOrNone) {
    constexpr int kAtOnce = 20;
    constexpr int kEach = 3000;
    constexpr int kKillsWanted = 20;
    constexpr int kMostRuns = 400;
    qortest::TempDir dir;
    std::string path = (dir / "SHARED.DBF").string();
    createLog(path, 0);
    std::mt19937 random(20261221);
    std::map<pid_t, int> running;  // pid -> writer
    std::set<int> finished, killed;
    int started = 0;
    auto startRun = [&] {
        const int writer = ++started;
        pid_t pid = fork();
        if (pid == 0) {
            alarm(60);  // never outlive a stuck test
            Table table;
            Result r = table.open(path, OpenMode::Update);
            for (int seq = 1; r && seq <= kEach; ++seq) r = appendLog(table, writer, seq);
            if (r) r = table.close();
            if (!r) std::fprintf(stderr, "writer %d: %s\n", writer, r.message().c_str());
            _exit(r ? 0 : 1);
        }
        ASSERT_GT(pid, 0);
        running[pid] = writer;
    };
    while ((static_cast<int>(killed.size()) < kKillsWanted || static_cast<int>(finished.size()) < kKillsWanted) &&
           started < kMostRuns) {
        while (static_cast<int>(running.size()) < kAtOnce) startRun();
        usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
        auto victim = running.begin();
        std::advance(victim, std::uniform_int_distribution<int>(0, static_cast<int>(running.size()) - 1)(random));
        const pid_t victimPid = victim->first;
        kill(victimPid, SIGKILL);
        for (auto it = running.begin(); it != running.end();) {
            int status = 0;
            const bool last = it->first == victimPid;
            if (waitpid(it->first, &status, last ? 0 : WNOHANG) != it->first) {
                ++it;
                continue;
            }
            if (WIFSIGNALED(status))
                killed.insert(it->second);
            else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                finished.insert(it->second);
            else
                ADD_FAILURE() << "writer " << it->second << " failed";
            it = running.erase(it);
        }
    }
    for (const auto& [pid, writer] : running) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) finished.insert(writer);
    }
    ASSERT_GE(static_cast<int>(killed.size()), kKillsWanted);

    std::map<int, int> records;  // writer -> records in the file, as the header counts them
    {
        Table table;
        ASSERT_TRUE(table.open(path).ok());
        for (Result r = table.goTo(1); r.ok(); r = table.skip()) ++records[table.fieldLong(1)];
    }
    int killedWithAll = 0;
    for (int writer : finished) EXPECT_EQ(records[writer], kEach) << "finished writer " << writer;
    for (int writer : killed) {
        EXPECT_TRUE(records[writer] == 0 || records[writer] == kEach)
            << "killed writer " << writer << ": " << records[writer];
        killedWithAll += records[writer] == kEach;
    }
    std::int64_t total = 0;
    for (const auto& [writer, count] : records) total += count;
    EXPECT_EQ(dbtest::runScript(dir, dbtest::kPython, "count.py", kDbfreadCount, {path}),
              std::to_string(total) + " " + std::to_string(total) + "\n");

    // The next append cuts off whatever a killed run left past the count.
    {
        Table table;
        ASSERT_TRUE(table.open(path, OpenMode::Update).ok());
        ASSERT_TRUE(appendLog(table, 0, 1).ok());
        ASSERT_TRUE(table.close().ok());
    }
    EXPECT_EQ(countOnDisk(path), total + 1);
    EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(path)), 32 + 3 * 32 + 1 + (total + 1) * 31 + 1);
    std::size_t strays = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        strays += entry.path().filename().string().rfind('.', 0) == 0;
    EXPECT_EQ(strays, 0u);
    RecordProperty("runs", started);
    RecordProperty("killed", static_cast<int>(killed.size()));
    RecordProperty("killed_with_all_records", killedWithAll);
}

// The shared output folder is written by every workstation and can be written by anyone who
// reaches it: runs of the real program against it, as a site runs them. Twenty first runs at
// once on a new site, names planted in the folder (links, damaged copy notes), kills during
// the first creation, a full worksheet, another layout, a lock held elsewhere.
#include "support/capture.h"
#include "support/sim_pc.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Format {
    const char* type;
    const char* file;
};

constexpr Format Formats[] = {{"DBASE", "QORINV.DBF"}, {"ASCII", "QORINV.ASC"}, {"LOTUS", "QORINV.WK1"}};

std::string qorBin() { return std::getenv("QOR_BIN") ? std::getenv("QOR_BIN") : "build/qor"; }

// A bare simulated PC whose drive C: is the folder c of `dir`.
void writeMachine(const fs::path& dir) {
    fs::create_directories(dir / "c");
    qortest::writeFile(dir / "machine.ini", qortest::bareDosProfile());
}

// Starts `qor STATUS ENV` on that PC as run `id` (its record VALUE holds "R<id>X"); it waits
// for `gate` to close before it runs, so that many start at the same instant.
pid_t startRun(const fs::path& dir, const std::vector<std::string>& options, int id, int gate = -1, int gateOpen = -1) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    alarm(60);
    if (chdir((dir / "c").c_str()) != 0) _exit(127);
    if (gateOpen >= 0) close(gateOpen);
    if (gate >= 0) {
        char byte;
        while (read(gate, &byte, 1) > 0) {}
        close(gate);
    }
    const int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, 0);
    const int out = open((dir / ("out" + std::to_string(id) + ".txt")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    std::vector<std::string> env{"PATH=/usr/bin:/bin", "QORMACHINE=" + (dir / "machine.ini").string(),
                                 "TAG=R_" + std::to_string(id) + "_X"};
    std::vector<std::string> args{qorBin(), "STATUS", "ENV", "/NOHW"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> a, e;
    for (auto& s : args) a.push_back(s.data());
    a.push_back(nullptr);
    for (auto& s : env) e.push_back(s.data());
    e.push_back(nullptr);
    execve(a[0], a.data(), e.data());
    _exit(127);
}

int waitRun(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// One run, waited for: exit code and what it printed.
qortest::RunResult runOnce(const fs::path& dir, const std::vector<std::string>& options, int id = 0) {
    qortest::RunResult r;
    r.exitCode = waitRun(startRun(dir, options, id));
    r.out = qortest::readFile(dir / ("out" + std::to_string(id) + ".txt"));
    return r;
}

// The file as an independent reader sees it: dbfread's VALUE fields, the worksheet as CSV
// from ssconvert, a text file as it stands. "unreadable" when the reader refuses it.
std::string readBack(const fs::path& file, const std::string& type) {
    if (type == "DBASE") {
        auto r =
            qortest::python("from dbfread import DBF\nfor r in DBF('" + file.string() + "'):\n    print(r['VALUE'])\n");
        return r.exitCode == 0 ? r.out : "unreadable";
    }
    if (type == "LOTUS") {
        const auto csv = file.parent_path().parent_path() / "sheet.csv";
        fs::remove(csv);
        auto r = qortest::runShell("ssconvert '" + file.string() + "' '" + csv.string() + "' 2>/dev/null");
        return r.exitCode == 0 ? qortest::readFile(csv) : "unreadable";
    }
    return qortest::readFile(file);
}

int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

// Twenty workstations append at the same instant to a shared file that is not there yet, twenty
// times over for each type: every run that exits 0 is in the file exactly once.
TEST(SharedFolder, TwentyFirstAppendersAllLand) {
    constexpr int AtOnce = 20;
    constexpr int Rounds = 20;
    for (const Format& f : Formats) {
        int landed = 0, exitedZero = 0;
        for (int round = 0; round < Rounds; ++round) {
            qortest::TempDir dir;
            writeMachine(dir.path());
            int gate[2];
            ASSERT_EQ(pipe(gate), 0);
            std::map<pid_t, int> runs;
            for (int id = 1; id <= AtOnce; ++id)
                runs[startRun(dir.path(), {std::string("/FILETYPE=") + f.type, "/APPEND"}, id, gate[0], gate[1])] = id;
            close(gate[0]);
            close(gate[1]);
            std::map<int, int> codes;
            for (const auto& [pid, id] : runs) codes[id] = waitRun(pid);
            const std::string text = readBack(dir / "c" / f.file, f.type);
            for (const auto& [id, code] : codes) {
                if (code != 0) {
                    ADD_FAILURE() << f.type << " round " << round << ": run " << id << " exit " << code << "\n"
                                  << qortest::readFile(dir / ("out" + std::to_string(id) + ".txt"));
                    continue;
                }
                ++exitedZero;
                const int n = occurrences(text, "R_" + std::to_string(id) + "_X");
                landed += n == 1;
                EXPECT_EQ(n, 1) << f.type << " round " << round << ": run " << id;
            }
        }
        RecordProperty(std::string(f.type) + "_landed", landed);
        RecordProperty(std::string(f.type) + "_exited_zero", exitedZero);
        EXPECT_EQ(landed, exitedZero) << f.type;
    }
}

namespace {

// Records of the file as its reader counts them.
int recordCount(const fs::path& file, const std::string& type) {
    const std::string text = readBack(file, type);
    if (text == "unreadable") return -1;
    const int lines = occurrences(text, "\n");
    return type == "LOTUS" ? lines - 2 : lines;
}

std::string addedCount(const std::string& out) {
    const std::string mark = "Number of records added to datafile - ";
    const auto at = out.find(mark);
    if (at == std::string::npos) return "";
    return out.substr(at + mark.size(), out.find('\n', at) - at - mark.size());
}

}  // namespace

// A symbolic link planted at a name the program writes in the shared folder is never written
// through, dangling or not: the run says so and ends with a non-zero exit code.
TEST(SharedFolder, PlantedLinksAreNeverFollowed) {
    struct Case {
        const char* name;  // planted in C:
        std::vector<std::string> options;
        bool dangling;
    };
    const std::vector<Case> cases = {
        {"QORINV.ASC", {"/FILETYPE=ASCII", "/APPEND"}, false},
        {"QORINV.ASC", {"/FILETYPE=ASCII", "/OVERWRITE"}, false},
        {"QORINV.DBF", {"/FILETYPE=DBASE", "/APPEND"}, true},
        {"QORINV.DBF", {"/FILETYPE=DBASE", "/OVERWRITE"}, true},
        {"QORINV.DBF", {"/FILETYPE=DBASE", "/APPEND"}, false},
        {"QORINV.WK1", {"/FILETYPE=LOTUS", "/APPEND"}, false},
        {"QORINV.WK1", {"/FILETYPE=LOTUS", "/OVERWRITE"}, true},
        {"QORERR.LOG", {"XYZ", "/ONERROR=L"}, false},
        {"QORAUTO.$$$", {"/AUTO", "/FORCE", "/QUICKSTATUS", "/HIDE"}, false},
        {"QORAUTO.DAT", {"/AUTO", "/FORCE", "/QUICKSTATUS", "/HIDE"}, false},
    };
    for (const Case& c : cases) {
        qortest::TempDir dir;
        writeMachine(dir.path());
        const fs::path target = dir / "outside.txt";
        if (!c.dangling) qortest::writeFile(target, "keep\r\n");
        fs::create_symlink(target, dir / "c" / c.name);
        std::vector<std::string> options = c.options;
        if (options.front() == "/AUTO") {  // AUTO is a command of its own
            options.erase(options.begin());
            options.insert(options.begin(), "/NOSTATUS=ENV");
        }
        qortest::RunResult r;
        if (c.options.front() == "/AUTO") {
            const pid_t pid = fork();
            if (pid == 0) {
                if (chdir((dir / "c").c_str()) != 0) _exit(127);
                const int out = open((dir / "out0.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                dup2(out, 1);
                dup2(out, 2);
                setenv("QORMACHINE", (dir / "machine.ini").c_str(), 1);
                std::vector<std::string> args{qorBin(), "AUTO"};
                args.insert(args.end(), options.begin(), options.end());
                std::vector<char*> a;
                for (auto& s : args) a.push_back(s.data());
                a.push_back(nullptr);
                execv(a[0], a.data());
                _exit(127);
            }
            r.exitCode = waitRun(pid);
            r.out = qortest::readFile(dir / "out0.txt");
        } else {
            r = runOnce(dir.path(), options);
        }
        const std::string what = std::string(c.name) + (c.dangling ? " (dangling)" : "") + " " + c.options[0] +
                                 (c.options.size() > 1 ? " " + c.options[1] : "");
        if (c.dangling) {
            EXPECT_FALSE(fs::exists(target)) << what << "\n" << r.out;
        } else {
            EXPECT_EQ(qortest::readFile(target), "keep\r\n") << what << "\n" << r.out;
            EXPECT_EQ(fs::status(target).permissions() & fs::perms::owner_write, fs::perms::owner_write) << what;
        }
        const bool temporary = std::string(c.name) == "QORAUTO.$$$";
        if (!temporary) {  // the program's own temporary name is simply made anew
            EXPECT_NE(r.exitCode, 0) << what << "\n" << r.out;
            EXPECT_NE(r.out.find("symbolic link or not a regular file"), std::string::npos) << what << "\n" << r.out;
        }
    }
}

// A copy note planted or damaged beside a shared text file cuts nothing: it is reported and
// removed, and the next append adds to everything the file held.
TEST(SharedFolder, PlantedCopyNotesCutNothing) {
    const std::vector<std::pair<std::string, std::string>> notes = {
        {"x", "x"}, {"nuls", std::string(8, '\0')}, {"ten", "10"}, {"ten-end", "10 99999\n"}, {"link", ""}};
    for (const auto& [label, content] : notes) {
        qortest::TempDir dir;
        writeMachine(dir.path());
        ASSERT_EQ(runOnce(dir.path(), {"/FILETYPE=ASCII"}, 1).exitCode, 0);
        const fs::path file = dir / "c" / "QORINV.ASC";
        const std::string before = qortest::readFile(file);
        const fs::path note = dir / "c" / ".QORINV.ASC.QJN";
        if (label == "link")
            fs::create_symlink(dir / "elsewhere", note);
        else
            qortest::writeFile(note, content);
        if (label == "ten-end") fs::last_write_time(note, fs::last_write_time(file) - std::chrono::hours(1));
        const auto r = runOnce(dir.path(), {"/FILETYPE=ASCII", "/APPEND"}, 2);
        EXPECT_EQ(r.exitCode, 0) << label << "\n" << r.out;
        const std::string after = qortest::readFile(file);
        EXPECT_EQ(after.substr(0, before.size()), before) << label;
        EXPECT_EQ(occurrences(after, "R_2_X"), 1) << label;
        EXPECT_NE(r.out.find("Copy note of C:\\QORINV.ASC ignored"), std::string::npos) << label << "\n" << r.out;
        EXPECT_FALSE(fs::exists(fs::symlink_status(note))) << label;
    }
}

// A run killed at any write while it makes the shared file leaves no file or a whole empty
// one, and the next run appends to it as if nothing had happened.
TEST(SharedFolder, KillsDuringTheFirstCreationLeaveNoFileOrAnEmptyOne) {
    if (!fs::exists("/usr/bin/strace")) GTEST_SKIP() << "strace is not installed";
    for (const Format& f : {Formats[0], Formats[2]}) {
        int killedRuns = 0;
        for (int when = 1; when <= 40; ++when) {
            qortest::TempDir dir;
            writeMachine(dir.path());
            const auto killed = qortest::runShell(
                "cd '" + (dir / "c").string() + "' && QORMACHINE='" + (dir / "machine.ini").string() + "' TAG=R1X " +
                "/usr/bin/strace -f -qq -o /dev/null -e trace=write,pwrite64 -e "
                "inject=write,pwrite64:signal=KILL:when=" +
                std::to_string(when) + " '" + qorBin() + "' STATUS ENV /NOHW /FILETYPE=" + f.type +
                " /APPEND >/dev/null 2>&1");
            if (killed.exitCode == 0) break;  // the run got past its last write
            ++killedRuns;
            const fs::path file = dir / "c" / f.file;
            const std::string what = std::string(f.type) + " killed at write " + std::to_string(when);
            if (fs::exists(file)) {
                EXPECT_GE(recordCount(file, f.type), 0) << what;
            }
            const auto next = runOnce(dir.path(), {std::string("/FILETYPE=") + f.type, "/APPEND"}, 2);
            EXPECT_EQ(next.exitCode, 0) << what << "\n" << next.out;
            EXPECT_EQ(occurrences(readBack(file, f.type), "R_2_X"), 1) << what;
        }
        EXPECT_GT(killedRuns, 3) << f.type;
        RecordProperty(std::string(f.type) + "_kill_points", killedRuns);
    }
}

// A run whose records do not all fit below a worksheet's last row is refused whole: the
// sheet stays as it was and the run ends with a non-zero exit code.
TEST(SharedFolder, AFullWorksheetRefusesTheWholeRun) {
    qortest::TempDir dir;
    writeMachine(dir.path());
    ASSERT_EQ(runOnce(dir.path(), {"/FILETYPE=LOTUS"}, 1).exitCode, 0);
    const fs::path file = dir / "c" / "QORINV.WK1";
    std::string sheet = qortest::readFile(file);
    ASSERT_EQ(sheet.substr(sheet.size() - 4), std::string("\x01\x00\x00\x00", 4));
    // One label on row 8190 (the 8191st): room for one more record, not for three.
    const std::string label = std::string("\x0f\x00\x09\x00\x7f\x00\x00\xfe\x1f'FILL\x00", 13);
    sheet.insert(sheet.size() - 4, label);
    qortest::writeFile(file, sheet);
    const auto r = runOnce(dir.path(), {"/FILETYPE=LOTUS", "/APPEND"}, 2);
    EXPECT_NE(r.exitCode, 0) << r.out;
    EXPECT_EQ(qortest::readFile(file), sheet);
    EXPECT_EQ(addedCount(r.out), "") << r.out;
}

// Appends to a delimited file or a worksheet laid out with other stamp fields are refused
// with message 93, as a status data file refuses them; the file stays as it was.
TEST(SharedFolder, AnotherLayoutIsRefusedWithMessage93) {
    for (const Format& f : {Formats[1], Formats[2]}) {
        qortest::TempDir dir;
        writeMachine(dir.path());
        ASSERT_EQ(runOnce(dir.path(), {std::string("/FILETYPE=") + f.type, "/TIMESTAMP"}, 1).exitCode, 0);
        const fs::path file = dir / "c" / f.file;
        const std::string before = qortest::readFile(file);
        const auto r = runOnce(dir.path(), {std::string("/FILETYPE=") + f.type, "/APPEND"}, 2);
        EXPECT_NE(r.out.find("93 - Invalid use of DESC, TIMESTAMP or ID options"), std::string::npos) << f.type << "\n"
                                                                                                      << r.out;
        EXPECT_EQ(qortest::readFile(file), before) << f.type;
        const auto same = runOnce(dir.path(), {std::string("/FILETYPE=") + f.type, "/APPEND", "/TIMESTAMP"}, 3);
        EXPECT_EQ(same.exitCode, 0) << same.out;
        EXPECT_EQ(occurrences(readBack(file, f.type), "R_3_X"), 1) << f.type;
    }
}

// A lock that another process holds is waited for LOCKWAIT seconds, then the run ends with
// message 98 and a non-zero exit code, the file as it was.
TEST(SharedFolder, ALockHeldElsewhereIsWaitedForAsLongAsLockwaitSays) {
    for (const Format& f : Formats) {
        qortest::TempDir dir;
        writeMachine(dir.path());
        ASSERT_EQ(runOnce(dir.path(), {std::string("/FILETYPE=") + f.type}, 1).exitCode, 0);
        const fs::path file = dir / "c" / f.file;
        const std::string before = qortest::readFile(file);
        const int fd = open(file.c_str(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
        const auto start = std::chrono::steady_clock::now();
        const auto r = runOnce(dir.path(), {std::string("/FILETYPE=") + f.type, "/APPEND", "/LOCKWAIT=1"}, 2);
        const auto waited = std::chrono::steady_clock::now() - start;
        close(fd);
        EXPECT_NE(r.exitCode, 0) << f.type << "\n" << r.out;
        EXPECT_NE(r.out.find("98 - No lock on C:\\" + std::string(f.file) + " within 1 seconds"), std::string::npos)
            << f.type << "\n"
            << r.out;
        EXPECT_LT(waited, std::chrono::seconds(5)) << f.type;
        EXPECT_EQ(qortest::readFile(file), before) << f.type;
    }
}

// SAVEFILE after an abnormal end (XYZ is no request type): the records written before it are
// in the file, whole, and the count line says how many; without SAVEFILE a new file goes and
// an appended one is as before the run.
TEST(SharedFolder, SavefileKeepsTheRecordsOfAnAbnormalEnd) {
    for (const Format& f : Formats) {
        for (const bool append : {false, true}) {
            for (const bool savefile : {false, true}) {
                qortest::TempDir dir;
                writeMachine(dir.path());
                const fs::path file = dir / "c" / f.file;
                const std::string what =
                    std::string(f.type) + (append ? " append" : " new") + (savefile ? " SAVEFILE" : "");
                int before = 0;
                std::string bytesBefore;
                if (append) {
                    ASSERT_EQ(runOnce(dir.path(), {std::string("/FILETYPE=") + f.type}, 1).exitCode, 0);
                    before = recordCount(file, f.type);
                    bytesBefore = qortest::readFile(file);
                }
                std::vector<std::string> options{"XYZ", std::string("/FILETYPE=") + f.type, "/ONERROR=Q"};
                if (append) options.push_back("/APPEND");
                if (savefile) options.push_back("/SAVEFILE");
                const auto r = runOnce(dir.path(), options, 2);
                EXPECT_NE(r.exitCode, 0) << what << "\n" << r.out;
                if (savefile) {
                    ASSERT_TRUE(fs::exists(file)) << what;
                    EXPECT_EQ(occurrences(readBack(file, f.type), "R_2_X"), 1) << what << "\n" << r.out;
                    EXPECT_EQ(addedCount(r.out), std::to_string(recordCount(file, f.type) - before)) << what << "\n"
                                                                                                     << r.out;
                } else if (append) {
                    EXPECT_EQ(qortest::readFile(file), bytesBefore) << what;
                } else {
                    EXPECT_FALSE(fs::exists(file)) << what << "\n" << r.out;
                }
            }
        }
    }
}

// A state file that cannot be read (here a folder stands at its name) ends the run with its
// system error: message 19 and the error number as exit code.
TEST(SharedFolder, AnUnreadableStateFileGivesItsSystemError) {
    qortest::TempDir dir;
    writeMachine(dir.path());
    fs::create_directories(dir / "c" / "QORAUTO.DAT");
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir((dir / "c").c_str()) != 0) _exit(127);
        const int out = open((dir / "out0.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        setenv("QORMACHINE", (dir / "machine.ini").c_str(), 1);
        execl(qorBin().c_str(), qorBin().c_str(), "AUTO", "/FORCE", "/QUICKSTATUS", "/NOSTATUS=ENV", nullptr);
        _exit(127);
    }
    const int code = waitRun(pid);
    const std::string out = qortest::readFile(dir / "out0.txt");
    EXPECT_EQ(code, EACCES) << out;
    EXPECT_NE(out.find("19 - Error reading file 'fopen autofl, Permission denied'"), std::string::npos) << out;
}

// A workstation that may write the shared file but not create files beside it (its folder is
// 0555 to it) stages its records in its own temporary folder: the append lands.
TEST(SharedFolder, AFolderThatRefusesNewFilesStillTakesAppends) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a workstation as another user";
    if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is not installed";
    for (const Format& f : Formats) {
        qortest::TempDir dir;
        writeMachine(dir.path());
        ASSERT_EQ(runOnce(dir.path(), {std::string("/FILETYPE=") + f.type}, 1).exitCode, 0);
        const fs::path file = dir / "c" / f.file;
        fs::permissions(dir.path(), fs::perms(0755));
        fs::permissions(file, fs::perms(0666));
        fs::permissions(dir / "c", fs::perms(0555));
        const fs::path out = dir / "nobody.txt";
        const auto r = qortest::runShell(
            "cd '" + (dir / "c").string() + "' && env -i PATH=/usr/bin:/bin TMPDIR=/tmp QORMACHINE='" +
            (dir / "machine.ini").string() +
            "' TAG=R_2_X /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups '" + qorBin() +
            "' STATUS ENV /NOHW /FILETYPE=" + f.type + " /APPEND > '" + out.string() + "' 2>&1");
        fs::permissions(dir / "c", fs::perms(0755));
        EXPECT_EQ(r.exitCode, 0) << f.type << "\n" << qortest::readFile(out);
        EXPECT_EQ(occurrences(readBack(file, f.type), "R_2_X"), 1) << f.type << "\n" << qortest::readFile(out);
        EXPECT_EQ(occurrences(readBack(file, f.type), "R_1_X"), 1) << f.type;
    }
}

// A path that holds characters the DOS command interpreter acts on reaches a batch line in
// double quotes, its % doubled; a plain path stays as it is.
TEST(SharedFolder, BatchLinesQuotePathsForTheInterpreter) {
    qortest::TempDir dir;
    writeMachine(dir.path());
    for (const char* name : {"A&B.TXT", "%PATH%.TXT", "PLAIN.TXT"}) qortest::writeFile(dir / "c" / name, "");
    qortest::RunOptions o;
    o.cwd = dir / "c";
    o.env = {{"QORMACHINE", (dir / "machine.ini").string()}};
    const auto r = qortest::runQor({"FILES", "C:\\*.TXT", "/FILETYPE=BATCH"}, o);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string batch = qortest::readFile(dir / "c" / "QORBATCH.BAT");
    EXPECT_NE(batch.find("%1 \"C:\\A&B.TXT\" %2\r\n"), std::string::npos) << batch;
    EXPECT_NE(batch.find("%1 \"C:\\%%PATH%%.TXT\" %2\r\n"), std::string::npos) << batch;
    EXPECT_NE(batch.find("%1 C:\\PLAIN.TXT %2\r\n"), std::string::npos) << batch;
}

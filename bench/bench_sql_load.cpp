// Load on a database output: many writers at once, each running `qor STATUS ENV` one run
// after another into one database, then a count of what arrived. Every run must be there
// once and whole: one runs row whose record count is what its table holds for it, and its
// tagged ENV record (QORLOAD=W<writer>R<run>) exactly once.
//
//   bench_sql_load FILETYPE [writers] [runs-each] [qor options...]
//
// FILETYPE SQLITE writes C:\QORINV.DB of a simulated PC and counts with the sqlite3 shell;
// any other FILETYPE (PGSQL) counts with `psql -At`, which takes its connection from the
// environment (PGHOST, PGDATABASE, ...) as qor does. The qor program is QOR_BIN, else the
// one beside this program.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Load {
    std::string fileType;
    int writers = 50;
    int runsEach = 40;
    std::vector<std::string> extra;
    fs::path site;
    std::string qor;
};

// One writer: its runs one after another; the number of runs that did not end with 0.
int writer(const Load& load, int id) {
    int failed = 0;
    for (int r = 0; r < load.runsEach; ++r) {
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir((load.site / "c").c_str()) != 0) _exit(127);
            std::vector<std::string> env;
            for (char** e = environ; *e; ++e) env.emplace_back(*e);
            env.push_back("QORMACHINE=" + (load.site / "machine.ini").string());
            env.push_back("QORLOAD=W" + std::to_string(id) + "R" + std::to_string(r));
            std::vector<std::string> args{load.qor, "STATUS",  "ENV",      "/FILETYPE=" + load.fileType,
                                          "/NOHW",  "/APPEND", "/NOMSG=F", "/QUIET"};
            args.insert(args.end(), load.extra.begin(), load.extra.end());
            std::vector<char*> a, e;
            for (auto& s : args) a.push_back(s.data());
            a.push_back(nullptr);
            for (auto& s : env) e.push_back(s.data());
            e.push_back(nullptr);
            const int nothing = open("/dev/null", O_RDWR);
            const int err =
                open((load.site / ("err" + std::to_string(id) + ".txt")).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(nothing, 0);
            dup2(nothing, 1);
            dup2(err, 2);
            execve(a[0], a.data(), e.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    return failed;
}

std::string query(const Load& load, const std::string& sql) {
    const std::string tool = load.fileType == "SQLITE" ? "sqlite3 '" + (load.site / "c" / "QORINV.DB").string() + "'"
                                                       : std::string("psql -At");
    const std::string command = tool + " \"" + sql + "\"";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

long number(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_sql_load FILETYPE [writers] [runs-each] [qor options...]\n");
        return 2;
    }
    Load load;
    load.fileType = argv[1];
    if (argc > 2) load.writers = std::atoi(argv[2]);
    if (argc > 3) load.runsEach = std::atoi(argv[3]);
    for (int i = 4; i < argc; ++i) load.extra.emplace_back(argv[i]);
    load.qor = std::getenv("QOR_BIN") ? std::getenv("QOR_BIN") : (fs::absolute(argv[0]).parent_path() / "qor").string();
    load.site = fs::temp_directory_path() / ("qor_bench_load_" + std::to_string(getpid()));
    fs::create_directories(load.site / "c");
    std::ofstream(load.site / "machine.ini") << "[machine]\nbase = bare\n[clock]\ndate = 1993-03-01\ntime = 13:45:07\n"
                                                "[dos]\nversion = 6.20\ncurrent = C:\\\nmachine_name = LOAD\n"
                                                "[drives]\nC = c, total=104857600, free=52428800\n";

    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> writers;
    for (int w = 0; w < load.writers; ++w) {
        const pid_t pid = fork();
        if (pid == 0) _exit(writer(load, w) > 0 ? 1 : 0);
        writers.push_back(pid);
    }
    int failedWriters = 0;
    for (pid_t pid : writers) {
        int status = 0;
        waitpid(pid, &status, 0);
        failedWriters += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const long expected = static_cast<long>(load.writers) * load.runsEach;
    const long runs = number(query(load, "SELECT count(*) FROM runs"));
    const long torn = number(query(load,
                                   "SELECT count(*) FROM runs r WHERE record_count <> "
                                   "(SELECT count(*) FROM status s WHERE s.run_id = r.run_id)"));
    const long strays =
        number(query(load, "SELECT count(*) FROM status WHERE run_id NOT IN (SELECT run_id FROM runs)"));
    const long tags = number(query(load, "SELECT count(DISTINCT value) FROM status WHERE value LIKE 'QORLOAD=W%'"));
    const long doubled = number(query(load,
                                      "SELECT count(*) FROM (SELECT value FROM status WHERE value LIKE "
                                      "'QORLOAD=W%' GROUP BY value HAVING count(*) > 1) AS d"));
    std::printf("%s: %d writers x %d runs = %ld runs in %.1f s (%.1f runs/s)\n", load.fileType.c_str(), load.writers,
                load.runsEach, expected, seconds, static_cast<double>(expected) / seconds);
    std::printf(
        "runs rows %ld, tagged runs %ld, lost %ld, doubled %ld, torn %ld, stray records %ld, writers with a failed run "
        "%d\n",
        runs, tags, expected - tags, doubled, torn, strays, failedWriters);
    const bool whole =
        runs == expected && tags == expected && doubled == 0 && torn == 0 && strays == 0 && failedWriters == 0;
    std::printf("%s\n", whole ? "every run there once, whole" : "RUNS LOST, DOUBLED OR TORN");
    if (whole)
        fs::remove_all(load.site);
    else
        std::printf("kept %s\n", load.site.c_str());
    return whole ? 0 : 1;
}

// The signature database of this host's packages, and the program search with it:
//  1. qor-signatures over every package dpkg installed here (the figure to keep under 2 s),
//     printed with the package and record counts;
//  2. `qor PROGRAMS /ASCII` over the host's /usr with that database beside `qor FILES /ASCII`
//     over the same tree, rounds alternating, the median of each and their ratio.
// Every command runs with TZ=:/etc/localtime, as on a normal login.
//   bench_signatures [rounds] [qor-signatures binary] [qor binary]   (default 5, beside this one)
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Timed {
    double seconds = 0;
    int status = -1;
};

// Runs the command with standard output to `out` (or /dev/null) and standard error dropped.
Timed run(std::vector<std::string> argv, const std::string& out = "/dev/null") {
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    std::string tz = "TZ=:/etc/localtime", path = "PATH=/usr/bin:/bin", home = "HOME=/tmp";
    std::vector<char*> env{tz.data(), path.data(), home.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Timed t;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), env.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        t.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return t;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string dosPathOf(const fs::path& host) {
    std::string dos = "C:";
    for (char c : host.string())
        dos += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return dos;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path here = fs::path(argv[0]).parent_path();
    const std::string tool = argc > 2 ? argv[2] : (here / "qor-signatures").string();
    const std::string qor = argc > 3 ? argv[3] : (here / "qor").string();
    if (!fs::exists(tool) || !fs::exists(qor) || !fs::exists("/var/lib/dpkg/status")) {
        std::cerr << "usage: bench_signatures [rounds] [qor-signatures] [qor] (needs dpkg)\n";
        return 2;
    }
    std::string pattern = (fs::temp_directory_path() / "bench_signatures.XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path top = pattern;
    struct stat rootStat {
    }, topStat{};
    if (stat("/", &rootStat) != 0 || stat(top.c_str(), &topStat) != 0 || rootStat.st_dev != topStat.st_dev) {
        std::cerr << top << " is not on the root filesystem (drive C:)\n";
        return 1;
    }

    std::vector<double> toolTimes;
    for (int round = -1; round < rounds; ++round) {  // round -1 warms the caches
        Timed t = run({tool, "--outdir", (top / "db").string()}, (top / "tool.out").string());
        if (t.status != 0) {
            std::cerr << "qor-signatures failed: " << readAll(top / "tool.out");
            return 1;
        }
        if (round >= 0) toolTimes.push_back(t.seconds);
    }
    std::printf("%s", readAll(top / "tool.out").c_str());  // "N programs of M packages ..."
    std::printf("qor-signatures over this host's packages: %.3f s (median of %d)\n", median(toolTimes), rounds);

    const std::string outdir = "/OUTDIR=" + dosPathOf(top);
    const std::vector<std::string> search{qor,
                                          "PROGRAMS",
                                          "C:\\USR\\*.*",
                                          "/ASCII",
                                          "/OVERWRITE",
                                          outdir,
                                          "/INDIR=" + dosPathOf(top / "db"),
                                          "/NOMSG=S",
                                          "/PROGSLIMIT=10000000"};
    const std::vector<std::string> listing{qor, "FILES", "C:\\USR\\*.*", "/ASCII", "/OVERWRITE", outdir, "/NOMSG=S"};
    std::vector<double> ours, theirs;
    for (int round = -1; round < rounds; ++round) {
        Timed a = run(search), b = run(listing);
        if (a.status != 0 || b.status != 0) std::fprintf(stderr, "exit codes %d and %d\n", a.status, b.status);
        if (round < 0) continue;
        ours.push_back(a.seconds);
        theirs.push_back(b.seconds);
    }
    const double s = median(ours), l = median(theirs);
    std::printf("/usr: PROGRAMS /ASCII %.3f s, FILES /ASCII %.3f s (medians of %d), ratio %.2f (limit 1.30)\n", s, l,
                rounds, s / l);
    const std::string found = readAll(top / "QORPROG.ASC");
    std::printf("programs listed by the search: %ld\n",
                static_cast<long>(std::count(found.begin(), found.end(), '\n')));
    fs::remove_all(top);
    return 0;
}

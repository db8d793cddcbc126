// `qor STATUS HOS` and `qor STATUS` on this host against the hardware listers, all run
// alternately in one run: `lshw -short`, and `lsblk`, `lspci` and `lsusb` one after the other
// (the three together are one sample). Prints the medians, the peak memory and the ratios.
// With another qor binary (an earlier build), its runs join the same rounds and the ratios
// of the two builds are printed too.
//   bench_host [rounds] [qor binary] [other qor binary]
//   (default 10 rounds, the qor beside this program, no other)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Command = std::vector<std::string>;

struct Sample {
    double seconds = 0;
    long peakKB = 0;
    bool started = false;
    bool exitedZero = false;
};

// Runs the command with standard output and error sent to /dev/null, in `folder`.
Sample runOnce(const Command& command, const fs::path& folder) {
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    Sample s;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    fs::current_path(before);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return s;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return s;
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    s.peakKB = usage.ru_maxrss;
    s.started = true;
    s.exitedZero = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return s;
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        if (end > start && access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// One series: its commands run one after the other make one sample.
struct Series {
    const char* name;
    std::vector<Command> commands;
    bool mustExitZero;  // qor must; a lister may end with 1 where it finds no device (lsusb without USB)
    std::vector<double> times;
    long peakKB = 0;
    bool failed = false;

    void sample(const fs::path& folder, bool keep) {
        double total = 0;
        for (const Command& c : commands) {
            const Sample s = runOnce(c, folder);
            if (!s.started || (mustExitZero && !s.exitedZero)) failed = true;
            total += s.seconds;
            if (keep) peakKB = std::max(peakKB, s.peakKB);
        }
        if (keep) times.push_back(total);
    }

    double median() const {
        std::vector<double> v = times;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
};

void ratio(const char* what, const Series* peer, const Series& qor, double target) {
    if (!peer) {
        std::printf("%s: the peer is not installed, no comparison\n", what);
        return;
    }
    std::printf("%s: %.1f (target: at least %.0f)\n", what, peer->median() / qor.median(), target);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
    const std::string qor = argc > 2 ? argv[2] : (fs::absolute(argv[0]).parent_path() / "qor").string();
    const std::string other = argc > 3 ? argv[3] : "";
    if (rounds <= 0 || access(qor.c_str(), X_OK) != 0 || (!other.empty() && access(other.c_str(), X_OK) != 0)) {
        std::fprintf(stderr, "usage: bench_host [rounds] [qor binary] [other qor binary]\n");
        return 2;
    }
    unsetenv("QORMACHINE");  // this host, not a profile
    std::string pattern = (fs::temp_directory_path() / "bench_host.XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path folder = pattern;

    std::vector<Series> series{
        {"qor STATUS HOS", {{qor, "STATUS", "HOS"}}, true, {}, 0, false},
        {"qor STATUS", {{qor, "STATUS"}}, true, {}, 0, false},
        {"qor STATUS /NOSTATUS=HOS", {{qor, "STATUS", "/NOSTATUS=HOS"}}, true, {}, 0, false},
        {"qor STATUS TSR", {{qor, "STATUS", "TSR"}}, true, {}, 0, false},  // a run that captures nothing
    };
    const bool lshw = onPath("lshw");
    const bool listers = onPath("lsblk") && onPath("lspci") && onPath("lsusb");
    if (lshw) series.push_back({"lshw -short", {{"lshw", "-short"}}, false, {}, 0, false});
    if (listers) series.push_back({"lsblk + lspci + lsusb", {{"lsblk"}, {"lspci"}, {"lsusb"}}, false, {}, 0, false});
    const std::size_t firstOther = series.size();
    if (!other.empty()) {
        series.push_back({"other qor STATUS HOS", {{other, "STATUS", "HOS"}}, true, {}, 0, false});
        series.push_back({"other qor STATUS", {{other, "STATUS"}}, true, {}, 0, false});
        series.push_back({"other qor STATUS TSR", {{other, "STATUS", "TSR"}}, true, {}, 0, false});
    }
    for (int round = -1; round < rounds; ++round)  // round -1 warms the caches for all
        for (Series& s : series) s.sample(folder, round >= 0);
    std::error_code ec;
    fs::remove_all(folder, ec);

    bool failed = false;
    for (const Series& s : series) {
        std::printf("%-26s %8.4f s  peak %6ld KB  (median of %d)%s\n", s.name, s.median(), s.peakKB, rounds,
                    s.failed ? "  FAILED" : "");
        failed = failed || s.failed;
    }
    const Series& hos = series[0];
    const Series& status = series[1];
    const Series& startUp = series[3];
    const Series* lshwSeries = lshw ? &series[4] : nullptr;
    const Series* listerSeries = listers ? &series[lshw ? 5 : 4] : nullptr;
    ratio("lshw -short / qor STATUS HOS", lshwSeries, hos, 20);
    ratio("lsblk + lspci + lsusb / qor STATUS HOS", listerSeries, hos, 5);
    ratio("lshw -short / qor STATUS", lshwSeries, status, 20);
    std::printf("qor STATUS with / without the host section: %.2f (target: under 3)\n",
                status.median() / series[2].median());
    std::printf("qor STATUS HOS - qor STATUS TSR (the host section beyond start-up): %.1f ms\n",
                (hos.median() - startUp.median()) * 1000);
    ratio("lsblk + lspci + lsusb / qor STATUS TSR (the most start-up allows)", listerSeries, startUp, 5);
    if (!other.empty()) {
        const char* runs[] = {"STATUS HOS", "STATUS", "STATUS TSR"};
        const std::size_t mine[] = {0, 1, 3};
        for (std::size_t i = 0; i < 3; ++i)
            std::printf("other qor / qor, %s: %.2f\n", runs[i],
                        series[firstOther + i].median() / series[mine[i]].median());
    }
    return failed ? 1 : 0;
}

// The file listing walk against the fastest finders, side by side in one run, TZ set for
// every command (TZ=:/etc/localtime: without it glibc reads /etc/localtime again for each of
// find's date directives, which would make find look three times slower than it is).
//   bench_files [rounds]          FILES /ASCII against `find -printf` and `bfs -printf` with
//                                 the same fields on: 200,000 files in 20,000 folders (one
//                                 name in ten long); the same with half the names long, mixed
//                                 case and non-ASCII; /usr; a chain of 1,500 nested folders
//   bench_files --previous QOR [rounds]
//                                 the same, with another qor binary (an earlier build) in
//                                 the same rounds: its time and the ratio to it
//   bench_files --where [rounds]  `qor WHERE README` over drive C: (/) against
//                                 `find / -xdev -iname '*readme*' ! -type d`, and how many
//                                 files each finds
//   bench_files --memory          peak memory (/usr/bin/time -v) of FILES /ASCII over
//                                 1,000,000 files in 1,000 folders with 8.3 names and with
//                                 long names only, and of WHERE README over /
// Each speed figure is the median of the rounds (default 5) after one warm-up round each,
// the commands alternating. The qor binary is the one beside this program.
#include <fcntl.h>
#include <sys/resource.h>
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
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The fields of a files record: folder, name, size, date, time.
constexpr const char* kPrintf = "'%h,%f,%s,%TY%Tm%Td,%TH:%TM\\n'";

enum class Names { Short, OneInTenLong, HalfLongMixed, AllLong };

std::string fileName(long i, Names names) {
    switch (names) {
        case Names::Short: return "F" + std::to_string(i) + ".DAT";
        case Names::OneInTenLong:
            return i % 10 == 9 ? "a longer file name " + std::to_string(i) + ".text" : "F" + std::to_string(i) + ".DAT";
        case Names::HalfLongMixed:
            if (i % 2 == 0) return "F" + std::to_string(i) + ".DAT";
            return i % 4 == 1 ? "Rapport Annuel \xC3\xA9t\xC3\xA9 " + std::to_string(i) + ".Docx"
                              : "MixedCase_Name-" + std::to_string(i) + ".tar.gz";
        case Names::AllLong: return "a long file name number " + std::to_string(i) + ".text";
    }
    return {};
}

// `directories` folders two levels deep (top folders of up to 100 subfolders), the files
// spread evenly; `empty`: files of no bytes (a million of them take no data blocks).
void makeTree(const fs::path& root, long files, long directories, Names names, bool empty = false) {
    std::vector<fs::path> dirs;
    for (long top = 0; static_cast<long>(dirs.size()) < directories; ++top) {
        fs::path t = root / ("T" + std::to_string(top));
        dirs.push_back(t);
        for (long sub = 0; sub < 99 && static_cast<long>(dirs.size()) < directories; ++sub)
            dirs.push_back(t / ("S" + std::to_string(sub)));
    }
    for (const fs::path& d : dirs) fs::create_directories(d);
    for (long i = 0; i < files; ++i) {
        const fs::path path = dirs[static_cast<std::size_t>(i % directories)] / fileName(i, names);
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) continue;
        const std::string text = std::to_string(i);
        if (!empty && ::write(fd, text.data(), text.size()) < 0) std::perror("write");
        ::close(fd);
    }
}

// `levels` nested folders of one file each, made relative to each parent (a host path of
// that depth may pass PATH_MAX).
void makeChain(const fs::path& root, int levels) {
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; level < levels && fd >= 0; ++level) {
        const int file = ::openat(fd, "F.TXT", O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (file >= 0) ::close(file);
        ::mkdirat(fd, "DEEPER", 0755);
        const int next = ::openat(fd, "DEEPER", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    if (fd >= 0) ::close(fd);
}

void removeChain(const fs::path& root, int levels) {
    std::vector<int> fds{::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    for (int level = 0; level < levels && fds.back() >= 0; ++level)
        fds.push_back(::openat(fds.back(), "DEEPER", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (std::size_t i = fds.size(); i-- > 0;) {
        if (fds[i] < 0) continue;
        ::unlinkat(fds[i], "F.TXT", 0);
        ::unlinkat(fds[i], "DEEPER", AT_REMOVEDIR);
        ::close(fds[i]);
    }
}

struct Child {
    double seconds = 0;
    int status = 0;
};

// Runs the command line through /bin/sh and times it.
Child runTimed(const std::string& command) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Child c;
    waitpid(pid, &c.status, 0);
    c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return c;
}

// The command prefix that makes /usr/bin/time -v report into `report`.
std::string timeReport(const fs::path& report) { return "/usr/bin/time -v -o '" + report.string() + "' "; }

// Peak resident set of a command run under timeReport(report), in KB; -1 without it.
long peakKB(const std::string& command, const fs::path& report) {
    if (!fs::exists("/usr/bin/time")) return -1;
    runTimed(command);
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find("Maximum resident set size (kbytes): ");
        if (at != std::string::npos) return std::atol(line.c_str() + at + 36);
    }
    return -1;
}

long linesOf(const fs::path& file) {
    std::ifstream in(file);
    return static_cast<long>(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

struct Bench {
    fs::path root, out, profile;
    std::string qor;
    explicit Bench(const std::string& qorBinary, const std::string& tag) : qor(qorBinary) {
        std::string pattern = (fs::temp_directory_path() / ("bench_files_" + tag + ".XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        root = pattern;
        out = root / "out";
        profile = root / "machine.ini";
        fs::create_directories(out);
    }
    ~Bench() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The simulated PC whose C: is `tree` and D: the output folder.
    void driveC(const fs::path& tree) const {
        std::ofstream(profile) << "[machine]\nbase = bare\n[drives]\nC = " << tree.string() << "\nD = " << out.string()
                               << "\n";
    }
    std::string filesCommand(const std::string& prefix = {}) const { return filesCommandOf(qor, prefix); }
    std::string filesCommandOf(const std::string& binary, const std::string& prefix = {}) const {
        return "QORMACHINE='" + profile.string() + "' " + prefix + "'" + binary +
               "' FILES /ASCII /OUTDIR=D:\\\\ /OVERWRITE /DRIVES=C >/dev/null 2>&1";
    }
    std::string finderCommand(const std::string& finder, const fs::path& tree) const {
        return finder + " '" + tree.string() + "' ! -type d -printf " + kPrintf + " > '" +
               (out / (finder + ".txt")).string() + "'";
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool have(const std::string& program) { return runTimed("command -v " + program + " >/dev/null 2>&1").status == 0; }

// The commands in turn, one warm-up round, then `rounds` rounds; the medians.
std::vector<double> alternate(const std::vector<std::string>& commands, int rounds) {
    std::vector<std::vector<double>> times(commands.size());
    for (int round = -1; round < rounds; ++round)
        for (std::size_t i = 0; i < commands.size(); ++i) {
            Child c = runTimed(commands[i]);
            if (c.status != 0) std::cerr << "status " << c.status << ": " << commands[i] << "\n";
            if (round >= 0) times[i].push_back(c.seconds);
        }
    std::vector<double> out;
    for (const auto& t : times) out.push_back(median(t));
    return out;
}

// `previous`: another qor binary run in the same rounds (empty: none).
int speedRow(Bench& b, const std::string& label, const fs::path& tree, int rounds, const std::string& previous) {
    b.driveC(tree);
    std::vector<std::string> commands{b.filesCommand(), b.finderCommand("find", tree)};
    const bool bfs = have("bfs");
    if (bfs) commands.push_back(b.finderCommand("bfs", tree));
    if (!previous.empty()) commands.push_back(b.filesCommandOf(previous));
    std::vector<double> t = alternate(commands, rounds);
    const long records = linesOf(b.out / "QORFILES.ASC"), found = linesOf(b.out / "find.txt");
    std::printf("| %s | %ld / %ld | %.3f s | %.3f s | %s | %.2f | %s |", label.c_str(), records, found, t[0], t[1],
                bfs ? (std::to_string(t[2]).substr(0, 5) + " s").c_str() : "-", t[0] / t[1],
                bfs ? std::to_string(t[0] / t[2]).substr(0, 4).c_str() : "-");
    if (!previous.empty()) std::printf(" %.3f s | %.2f |", t.back(), t[0] / t.back());
    std::printf("\n");
    std::fflush(stdout);
    return records == found ? 0 : 1;
}

int speed(const std::string& qor, int rounds, const std::string& previous) {
    std::printf(
        "| tree | records / find lines | qor FILES /ASCII | find -printf | bfs -printf | qor/find | qor/bfs |%s\n"
        "|---|---|---|---|---|---|---|%s\n",
        previous.empty() ? "" : " previous qor | qor/previous |", previous.empty() ? "" : "---|---|");
    int failures = 0;
    {
        Bench b(qor, "tree");
        makeTree(b.root / "tree", 200000, 20000, Names::OneInTenLong);
        failures += speedRow(b, "200k files, 20k folders, 1 in 10 long", b.root / "tree", rounds, previous);
    }
    {
        Bench b(qor, "half");
        makeTree(b.root / "tree", 200000, 20000, Names::HalfLongMixed);
        failures += speedRow(b, "same, half long, mixed case, non-ASCII", b.root / "tree", rounds, previous);
    }
    if (fs::is_directory("/usr")) {
        Bench b(qor, "usr");
        failures += speedRow(b, "/usr", "/usr", rounds, previous);
    }
    {
        Bench b(qor, "chain");
        fs::create_directories(b.root / "tree");
        makeChain(b.root / "tree", 1500);
        failures += speedRow(b, "chain of 1,500 nested folders", b.root / "tree", rounds, previous);
        removeChain(b.root / "tree", 1500);
    }
    return failures ? 1 : 0;
}

std::string whereCommand(const Bench& b, const std::string& prefix = {}) {
    return prefix + "'" + b.qor + "' WHERE README /ASCII /OUTDIR=" + b.out.string() +
           " /OVERWRITE /DRIVES=C >/dev/null 2>&1";
}

int where(const std::string& qor, int rounds) {
    Bench b(qor, "where");
    const std::string find =
        "find / -xdev -iname '*readme*' ! -type d > '" + (b.out / "find.txt").string() + "' 2>/dev/null";
    std::vector<double> t = alternate({whereCommand(b), find}, rounds);
    std::printf(
        "| WHERE README over C: | find / -xdev -iname '*readme*' | ratio | files found (qor / find) |\n"
        "|---|---|---|---|\n| %.3f s | %.3f s | %.2f | %ld / %ld |\n",
        t[0], t[1], t[0] / t[1], linesOf(b.out / "QORFILES.ASC"), linesOf(b.out / "find.txt"));
    return 0;
}

int memory(const std::string& qor) {
    std::printf("| run | peak memory |\n|---|---|\n");
    for (Names names : {Names::Short, Names::AllLong}) {
        Bench b(qor, "memory");
        makeTree(b.root / "tree", 1000000, 1000, names, true);
        b.driveC(b.root / "tree");
        const long kb = peakKB(b.filesCommand(timeReport(b.root / "time.txt")), b.root / "time.txt");
        std::printf("| FILES /ASCII, 1,000,000 files, %s (%ld records) | %ld KB |\n",
                    names == Names::Short ? "8.3 names" : "long names only", linesOf(b.out / "QORFILES.ASC"), kb);
        std::fflush(stdout);
    }
    Bench b(qor, "memory");
    std::printf("| WHERE README over C: | %ld KB |\n",
                peakKB(whereCommand(b, timeReport(b.root / "time.txt")), b.root / "time.txt"));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string qor = (fs::absolute(argv[0]).parent_path() / "qor").string();
    if (!fs::exists(qor)) {
        std::cerr << "bench_files: no qor binary beside this program\n";
        return 2;
    }
    ::setenv("TZ", ":/etc/localtime", 1);  // for every command this runs
    const std::string mode = argc > 1 ? argv[1] : "";
    auto rounds = [&](int at) { return argc > at ? std::max(1, std::atoi(argv[at])) : 5; };
    if (mode == "--memory") return memory(qor);
    if (mode == "--where") return where(qor, rounds(2));
    if (mode == "--previous" && argc > 2 && fs::exists(argv[2])) return speed(qor, rounds(3), fs::absolute(argv[2]));
    if (!mode.empty() && mode[0] == '-') {
        std::cerr << "usage: bench_files [rounds] | --previous QOR [rounds] | --where [rounds] | --memory\n";
        return 2;
    }
    return speed(qor, rounds(1), {});
}

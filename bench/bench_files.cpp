// FILES /ASCII over a generated tree against `find DIR -printf '%h,%f,%s,%TY%Tm%Td,%TH:%TM\n'`
// over the same tree, both warm, alternating rounds in one run; and the peak memory of FILES
// /ASCII as the number of files grows.
//   bench_files [files [directories]]   speed (default 200000 files in 20000 directories)
//   bench_files --memory [long]         peak RSS at 1, 100,000 and 1,000,000 files in 1,000
//                                       directories (8.3 names; with "long" one name in ten
//                                       is long and gets an alias, which the run keeps)
// The qor binary is the one beside this program.
#include <sys/resource.h>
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

// `directories` directories, two levels deep (top folders of up to 100 subfolders), the files
// spread evenly; with `longNames` one name in ten is long, so that aliases are handed out too.
void makeTree(const fs::path& root, long files, long directories, bool longNames = true) {
    std::vector<fs::path> dirs;
    for (long top = 0; static_cast<long>(dirs.size()) < directories; ++top) {
        fs::path t = root / ("T" + std::to_string(top));
        dirs.push_back(t);
        for (long sub = 0; sub < 99 && static_cast<long>(dirs.size()) < directories; ++sub)
            dirs.push_back(t / ("S" + std::to_string(sub)));
    }
    for (const fs::path& d : dirs) fs::create_directories(d);
    for (long i = 0; i < files; ++i) {
        const fs::path& d = dirs[static_cast<std::size_t>(i % directories)];
        std::string name = longNames && i % 10 == 9 ? "a longer file name " + std::to_string(i) + ".text" : "F" + std::to_string(i) + ".DAT";
        std::ofstream(d / name) << i;
    }
}

struct Child {
    double seconds = 0;
    long peakKB = 0;
    int status = 0;
};

// Runs the command line through /bin/sh, timing it and taking its peak resident set.
Child runTimed(const std::string& command) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Child c;
    struct rusage usage {};
    wait4(pid, &c.status, 0, &usage);
    c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    c.peakKB = usage.ru_maxrss;
    return c;
}

struct Machine {
    fs::path root, tree, out, profile;
    explicit Machine(const std::string& tag) {
        std::string pattern = (fs::temp_directory_path() / ("bench_files_" + tag + ".XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        root = pattern;
        tree = root / "tree";
        out = root / "out";
        profile = root / "machine.ini";
        fs::create_directories(tree);
        fs::create_directories(out);
        std::ofstream(profile) << "[machine]\nbase = bare\n[drives]\nC = tree\nD = out\n";
    }
    ~Machine() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string qorCommand(const std::string& qor) const {
        return "QORMACHINE='" + profile.string() + "' '" + qor +
               "' FILES /ASCII /OUTDIR=D:\\\\ /OVERWRITE /DRIVES=C >/dev/null 2>&1";
    }
    std::string findCommand() const {
        return "find '" + tree.string() + "' -printf '%h,%f,%s,%TY%Tm%Td,%TH:%TM\\n' > '" + (out / "find.txt").string() +
               "'";
    }
    long records() const {
        std::ifstream in(out / "QORFILES.ASC");
        return static_cast<long>(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int speed(const std::string& qor, long files, long directories) {
    Machine m("speed");
    makeTree(m.tree, files, directories);
    sync();
    std::vector<double> ours, theirs;
    const int rounds = 5;
    for (int round = -1; round < rounds; ++round) {  // round -1 warms the caches for both
        Child a = runTimed(m.qorCommand(qor));
        Child b = runTimed(m.findCommand());
        if (a.status != 0) std::cerr << "qor FILES ended with status " << a.status << "\n";
        if (b.status != 0) std::cerr << "find ended with status " << b.status << "\n";
        if (round < 0) continue;
        ours.push_back(a.seconds);
        theirs.push_back(b.seconds);
    }
    double a = median(ours), b = median(theirs);
    std::printf("files %ld in %ld directories, records written %ld\n", files, directories, m.records());
    std::printf("qor FILES /ASCII: %.3f s (median of %d)\n", a, rounds);
    std::printf("find -printf:     %.3f s (median of %d)\n", b, rounds);
    std::printf("ratio: %.2f\n", a / b);
    return m.records() == files ? 0 : 1;
}

int memory(const std::string& qor, bool longNames) {
    std::printf("files      directories  records   peak RSS\n");
    int failures = 0;
    for (long files : {1L, 100000L, 1000000L}) {
        Machine m("memory");
        makeTree(m.tree, files, 1000, longNames);
        Child c = runTimed(m.qorCommand(qor));
        std::printf("%-10ld %-12d %-9ld %ld KB\n", files, 1000, m.records(), c.peakKB);
        failures += m.records() != files;
    }
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string qor = (fs::absolute(argv[0]).parent_path() / "qor").string();
    if (!fs::exists(qor)) {
        std::cerr << "bench_files: no qor binary beside this program\n";
        return 2;
    }
    if (argc > 1 && std::string(argv[1]) == "--memory") return memory(qor, argc > 2 && std::string(argv[2]) == "long");
    long files = argc > 1 ? std::atol(argv[1]) : 200000;
    long directories = argc > 2 ? std::atol(argv[2]) : 20000;
    if (files <= 0 || directories <= 0) {
        std::cerr << "usage: bench_files [files [directories]] | --memory\n";
        return 2;
    }
    return speed(qor, files, directories);
}

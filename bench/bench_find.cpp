// Walks a generated tree of files through find first / find next, as the file scanner
// does, and compares the time with `find DIR -printf '%s %T@ %p\n'` over the same tree.
//   bench_find [files]   (default 200000: 200 directories of 1000 files)
#include "platform/break_signal.h"
#include "platform/dos_files.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using qor::platform::DosFileSystem;
using qor::platform::DriveMapping;
using qor::platform::FindRecord;
namespace attr = qor::platform::attr;

namespace {

// 1000 files per directory; one name in ten is long, so that aliases are handed out too.
void makeTree(const fs::path& root, long files) {
    const long perDirectory = 1000;
    for (long made = 0, dir = 0; made < files; ++dir) {
        fs::path d = root / ("dir" + std::to_string(dir));
        fs::create_directories(d);
        for (long i = 0; i < perDirectory && made < files; ++i, ++made) {
            std::string name = i % 10 == 9 ? "a rather long file name " + std::to_string(i) + ".text"
                                           : "file" + std::to_string(i) + ".txt";
            std::ofstream(d / name) << i;
        }
    }
}

struct WalkTotals {
    long files = 0, directories = 0;
    unsigned long long bytes = 0;
};

// Breadth first from the root, one find first / find next sequence per directory.
WalkTotals walk(DosFileSystem& dos) {
    WalkTotals totals;
    std::deque<std::string> queue{"C:\\"};
    while (!queue.empty()) {
        std::string dir = queue.front();
        queue.pop_front();
        auto search = dos.findFirst(dir + "*.*", attr::Hidden | attr::System | attr::Directory);
        if (!search) continue;
        FindRecord r;
        while (search->next(r)) {
            if (r.attributes & attr::Directory) {
                if (r.name[0] == '.') continue;
                ++totals.directories;
                queue.push_back(dir + r.name + "\\");
            } else {
                ++totals.files;
                totals.bytes += r.size;
            }
        }
    }
    return totals;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    ::setenv("TZ", ":/etc/localtime", 1);  // for every command this runs, as on a normal login
    long files = argc > 1 ? std::atol(argv[1]) : 200000;
    if (files <= 0) {
        std::cerr << "usage: bench_find [files]\n";
        return 2;
    }
    std::string pattern = (fs::temp_directory_path() / "bench_find.XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    fs::path root = pattern;
    makeTree(root, files);
    sync();  // the fresh tree's write-back must not fall into the timed rounds
    std::string findCommand = "find '" + root.string() + "' -printf '%s %T@ %p\\n' >/dev/null";

    std::vector<double> ours, theirs;
    WalkTotals totals;
    qor::platform::BreakSignal userBreak;  // polled at every find next, as the machines do
    const int rounds = 5;
    for (int round = -1; round < rounds; ++round) {  // round -1 warms the caches for both
        auto start = std::chrono::steady_clock::now();
        {
            DriveMapping c;
            c.letter = 'C';
            c.hostRoot = root.string();
            DosFileSystem dos({c}, "");
            dos.setBreakPoll([&] { userBreak.poll(); });
            totals = walk(dos);
        }
        double walked = seconds(std::chrono::steady_clock::now() - start);
        start = std::chrono::steady_clock::now();
        if (std::system(findCommand.c_str()) != 0) std::cerr << "find failed\n";
        double found = seconds(std::chrono::steady_clock::now() - start);
        if (round < 0) continue;
        ours.push_back(walked);
        theirs.push_back(found);
    }
    std::error_code ec;
    fs::remove_all(root, ec);

    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    double a = median(ours), b = median(theirs);
    std::printf("files %ld, directories %ld, bytes %llu\n", totals.files, totals.directories, totals.bytes);
    std::printf("find first/next walk: %.3f s (median of %d)\n", a, rounds);
    std::printf("find -printf:         %.3f s (median of %d)\n", b, rounds);
    std::printf("ratio: %.2f\n", a / b);
    return totals.files == files ? 0 : 1;
}

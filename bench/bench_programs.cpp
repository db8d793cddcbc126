// The program search against a plain file listing over the same tree, in one run:
// `qor PROGRAMS /ASCII` with a signature database of 50,000 records and its index, then with
// a program table of 50,000 entries, each timed beside `qor FILES /ASCII`, rounds alternating.
// Also counts the index seeks and page reads per candidate, and the peak memory of each run.
//   bench_programs [files] [records] [qor binary]   (default 200000 50000 ./qor)
#include "dbase/index.h"
#include "dbase/table.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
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
using namespace qor::dbase;

extern char** environ;

namespace {

// 1000 files per directory, one name in ten long (aliases), one in a hundred a program
// whose name the database knows.
std::vector<std::string> makeTree(const fs::path& root, long files, long records) {
    // Collects the name of each file made, not just the programs, because a search has to look up
    // each file it meets; indexCost replays this list.
    std::vector<std::string> candidates;
    const long perDirectory = 1000;
    // The file count runs on across directories while dir numbers them, so the last directory
    // takes the remainder: 2500 files give dir0 and dir1 with 1000 each and dir2 with 500.
    for (long made = 0, dir = 0; made < files; ++dir) {
        fs::path d = root / ("dir" + std::to_string(dir));
        fs::create_directories(d);
        for (long i = 0; i < perDirectory && made < files; ++i, ++made) {
            char program[32];
            // The remainder keeps each number within the database's range. With 50000 records,
            // file 50 gives 350 and PRG00350.EXE, and file 50050 gives 350350 % 50000 = 350, the
            // same program again in another directory.
            std::snprintf(program, sizeof program, "PRG%05ld.EXE", (made * 7) % records);
            // The two tests cannot both hold, since an index ending in 50 does not end in 9. A
            // full directory gets 10 programs, 100 long names and 890 plain ones.
            std::string name = i % 100 == 50 ? std::string(program)
                               : i % 10 == 9 ? "a rather long file name " + std::to_string(i) + ".text"
                                             : "file" + std::to_string(i) + ".txt";
            // The content is just the index as text, one to three bytes, so the tree is made of
            // names and directory entries rather than data.
            std::ofstream(d / name) << i;
            candidates.push_back(name);
        }
    }
    return candidates;
}

bool writeSignatures(const fs::path& dbf, const fs::path& ndx, long records) {
    Table t;
    if (!t.create(dbf.string(), {{"NAME", 'C', 15, 0},
                                 {"DESC", 'C', 60, 0},
                                 {"SIZE", 'N', 10, 0},
                                 {"SIZEVAR", 'N', 6, 0},
                                 {"VERSION", 'C', 9, 0},
                                 {"PROGMETHOD", 'C', 10, 0}}))
        return false;
    for (long n = 0; n < records; ++n) {
        char name[32];
        // 7919 is prime, so unless records is a multiple of it the products run through each
        // number below records exactly once. With 50000 records, n = 1 gives 7919 and n = 7 gives
        // 55433 % 50000 = 5433.
        std::snprintf(name, sizeof name, "PRG%05ld.EXE", (n * 7919) % records);  // not in name order
        t.blankRecord();
        t.replaceText(t.fieldByName("NAME"), name);
        t.replaceText(t.fieldByName("DESC"), std::string("Program ") + name);
        t.replaceInteger(t.fieldByName("SIZE"), 2);
        t.replaceText(t.fieldByName("VERSION"), "1.0");
        if (!t.append()) return false;
    }
    // The table is closed and opened again by path, so the index is built from the finished file.
    if (!t.close() || !t.open(dbf.string())) return false;
    Index index;
    // The key is the NAME field, 15 characters wide; indexCost pads its search keys to that same
    // width, so the two must change together.
    return index.create(ndx.string(), t, "NAME").ok();
}

bool writeProgramTable(const fs::path& dbf, long records) {
    Table t;
    if (!t.create(dbf.string(), {{"progname", 'C', 12, 0},
                                 {"descrip", 'C', 60, 0},
                                 {"compmethod", 'C', 1, 0},
                                 {"dirmethod", 'C', 1, 0},
                                 {"size", 'N', 10, 0},
                                 {"version", 'C', 15, 0},
                                 {"prodno", 'N', 6, 0}}))
        return false;
    for (long n = 0; n < records; ++n) {
        char name[32];
        // The same number sequence as in writeSignatures, so both forms of the database know the
        // same programs and the tree's program names suit either.
        std::snprintf(name, sizeof name, "PRG%05ld.EXE", (n * 7919) % records);
        t.blankRecord();
        t.replaceText(t.fieldByName("progname"), name);
        t.replaceText(t.fieldByName("descrip"), std::string("Program ") + name);
        t.replaceText(t.fieldByName("compmethod"), "N");
        if (!t.append()) return false;
    }
    return t.close().ok();
}

// What the index costs per candidate: one seek each, and the pages read through the cache.
void indexCost(const fs::path& dbf, const fs::path& ndx, const std::vector<std::string>& candidates) {
    Table t;
    Index index;
    if (!t.open(dbf.string()) || !index.open(ndx.string())) return;
    std::uint64_t seeks = 0, found = 0;
    // Takes each name by value, because the loop turns it into a key in place.
    for (std::string name : candidates) {
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Pads a short name with spaces and cuts a long one to the key width: file7.txt becomes
        // FILE7.TXT and six spaces, while a rather long file name 9.text becomes A RATHER LONG F.
        name.resize(15, ' ');
        ++seeks;
        if (index.seek(name).ok()) ++found;
    }
    std::printf("index: %llu seeks for %zu candidates (%llu found), %.3f page reads per candidate\n",
                static_cast<unsigned long long>(seeks), candidates.size(), static_cast<unsigned long long>(found),
                static_cast<double>(index.pageReads()) / static_cast<double>(candidates.size()));
}

// The status stays -1 when the process could not be started or was ended by a signal, so it cannot
// be mistaken for an exit code.
struct Timed {
    double seconds = 0;
    long peakKB = 0;
    int status = -1;
};

Timed runQor(const std::string& qor, const std::vector<std::string>& args, const std::string& profile) {
    std::vector<std::string> argv{qor};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargs;
    // The pointers are taken only once argv is complete, since growing the vector could move the
    // strings; argv must then outlive the spawn call.
    for (std::string& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    std::string machine = "QORMACHINE=" + profile;
    std::vector<char*> env{machine.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Timed t;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, qor.c_str(), &actions, nullptr, cargs.data(), env.data()) != 0) return t;
    rusage usage{};
    int status = 0;
    // wait4 hands back the resource usage of this one child; getrusage for children would give the
    // largest peak of those run so far. Linux counts ru_maxrss in kilobytes.
    wait4(pid, &status, 0, &usage);
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.peakKB = usage.ru_maxrss;
    t.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&actions);
    return t;
}

// Sorts its own copy, so the caller's order stays. The list must not be empty; with an even count
// the upper of the two middle values is taken.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Alternating rounds of the search and the listing; prints the medians and the ratio.
void compare(const char* label, const std::string& qor, const std::string& profile,
             const std::vector<std::string>& search) {
    // The output goes to D:, which the profile maps outside the tree on C:, so reports written by
    // one round do not add files to the next.
    const std::vector<std::string> listing{"FILES", "/ASCII", "/OVERWRITE", "/OUTDIR=D:\\", "/DRIVES=C", "/NOMSG=S"};
    std::vector<double> ours, theirs;
    long peakSearch = 0, peakListing = 0;
    const int rounds = 5;
    for (int round = -1; round < rounds; ++round) {  // round -1 warms the caches
        Timed a = runQor(qor, search, profile);
        Timed b = runQor(qor, listing, profile);
        if (a.status != 0 || b.status != 0)
            std::fprintf(stderr, "%s: exit codes %d and %d\n", label, a.status, b.status);
        // Skipped only after the exit codes are checked, so a failure already shows in the warming
        // round, whose times and memory stay out of the figures.
        if (round < 0) continue;
        ours.push_back(a.seconds);
        theirs.push_back(b.seconds);
        // Memory is kept as the highest peak of the counted rounds, unlike the times, which are
        // medians.
        peakSearch = std::max(peakSearch, a.peakKB);
        peakListing = std::max(peakListing, b.peakKB);
    }
    // The ratio is search over listing: 0.390 s against 0.300 s prints 1.30, and above 1 the
    // search is the slower.
    const double s = median(ours), l = median(theirs);
    std::printf("%s: PROGRAMS %.3f s, FILES %.3f s (medians of %d), ratio %.2f; peak RSS %ld KB / %ld KB\n", label, s,
                l, rounds, s / l, peakSearch, peakListing);
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("TZ", ":/etc/localtime", 1);  // for every command this runs, as on a normal login
    const long files = argc > 1 ? std::atol(argv[1]) : 200000;
    const long records = argc > 2 ? std::atol(argv[2]) : 50000;
    const std::string qor = argc > 3 ? argv[3] : (fs::path(argv[0]).parent_path() / "qor").string();
    // atol gives 0 for text that is no number, so that is refused here too. Both counts must be
    // positive: records is a divisor in makeTree, and the number of candidates is one in
    // indexCost.
    if (files <= 0 || records <= 0 || !fs::exists(qor)) {
        std::cerr << "usage: bench_programs [files] [records] [qor binary]\n";
        return 2;
    }
    // mkdtemp writes the final name over the X characters, so it needs a string it can change, and
    // the path is taken from it afterwards.
    std::string pattern = (fs::temp_directory_path() / "bench_programs.XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path top = pattern;
    fs::create_directories(top / "tree");
    fs::create_directories(top / "side/SIG");
    fs::create_directories(top / "side/TAB");
    const std::vector<std::string> candidates = makeTree(top / "tree", files, records);
    if (!writeSignatures(top / "side/SIG/QORSW1.DBF", top / "side/SIG/QORSW1.NDX", records) ||
        !writeProgramTable(top / "side/TAB/QORPROG1.DBF", records)) {
        std::cerr << "cannot write the databases\n";
        return 1;
    }
    const fs::path profile = top / "pc.ini";
    std::ofstream(profile) << "[machine]\nbase = bare\n[dos]\nversion = 6.20\n[drives]\nC = " << (top / "tree").string()
                           << "\nD = " << (top / "side").string() << "\n";
    // Flushes the newly written tree and databases to disk first, so that their write-back does
    // not fall into the timed rounds.
    sync();

    std::printf("files %ld, signature records %ld\n", files, records);
    indexCost(top / "side/SIG/QORSW1.DBF", top / "side/SIG/QORSW1.NDX", candidates);
    const std::vector<std::string> common{"/ASCII",   "/OVERWRITE",           "/OUTDIR=D:\\", "/DRIVES=C",
                                          "/NOMSG=S", "/PROGSLIMIT=10000000", "/NOREADMSG"};
    // The two searches differ only in the input folder; SIG holds the signature database with its
    // index, TAB the program table alone.
    std::vector<std::string> signature{"PROGRAMS", "/INDIR=D:\\SIG"}, table{"PROGRAMS", "/INDIR=D:\\TAB"};
    signature.insert(signature.end(), common.begin(), common.end());
    table.insert(table.end(), common.begin(), common.end());
    compare("signature form", qor, profile.string(), signature);
    compare("table form", qor, profile.string(), table);
    std::error_code ec;
    // With an error code the removal does not throw, so a leftover file cannot end the program
    // after the figures are printed.
    fs::remove_all(top, ec);
    return 0;
}

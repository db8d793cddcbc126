// `qor STATUS` into a local PostgreSQL server beside the same run appended to a dBASE file,
// in alternating rounds, each a whole qor process. The server is one this benchmark starts
// (initdb and pg_ctl in a temporary folder, on a Unix socket only, as nobody when run as
// root), with the settings a fresh installation has (fsync and synchronous commit on).
// Prints the median time of a run of each and their ratio, for a simulated PC whose STATUS
// writes about 50 records (the output is most of the run) and for this host's own STATUS.
//
//   bench_postgres [qor binary] [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string serverBin() {
    std::error_code ec;
    std::string best;
    int bestVersion = -1;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const int version = std::atoi(entry.path().filename().c_str());
        if (version > bestVersion && fs::exists(entry.path() / "bin" / "initdb")) {
            bestVersion = version;
            best = (entry.path() / "bin").string();
        }
    }
    return best;
}

int shell(const std::string& command) { return std::system(command.c_str()); }

std::string asOwner(const std::string& command) {
    return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups /bin/sh -c '" + command + "'"
                            : "/bin/sh -c '" + command + "'";
}

// The time of one run; negative when it failed.
double seconds(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    if (shell(command) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        return -1;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Pair {
    double dbase, postgres;
};

// Alternating rounds of the two runs; the median of each.
Pair measure(const std::string& prefix, const std::string& args, const std::string& conn, const fs::path& spool,
             int rounds) {
    std::vector<double> dbase, postgres;
    const std::string quiet = " >/dev/null 2>&1";
    for (int r = 0; r < rounds; ++r) {
        dbase.push_back(seconds(prefix + args + " /FILETYPE=DBASE /APPEND" + quiet));
        postgres.push_back(seconds(prefix + args + " /PGSQL /PGCONN=" + conn + " /SPOOLDIR=" + spool.string() + quiet));
        if (dbase.back() < 0 || postgres.back() < 0) return {-1, -1};
    }
    return {median(dbase), median(postgres)};
}

}  // namespace

int main(int argc, char** argv) {
    const std::string qor =
        fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path(argv[0]).parent_path() / "qor").string();
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 41;
    const std::string bin = serverBin();
    if (bin.empty()) {
        std::fprintf(stderr, "no PostgreSQL server installed (/usr/lib/postgresql/*/bin)\n");
        return 1;
    }
    std::string pattern = (fs::temp_directory_path() / "qorpgbench.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    const fs::path dir = pattern;
    fs::permissions(dir, fs::perms(0711));  // the server's owner passes through to pg/
    fs::create_directories(dir / "c");
    fs::create_directories(dir / "pg");
    if (::geteuid() == 0 && ::chown((dir / "pg").c_str(), 65534, 65534) != 0) return 1;
    const std::string pg = (dir / "pg").string();
    if (shell(asOwner(bin + "/initdb -D " + pg + "/data -U qor --auth-local=trust -E UTF8 --locale=C.UTF-8 >" + pg +
                      "/initdb.log 2>&1")) != 0 ||
        shell(asOwner(bin + "/pg_ctl -D " + pg + "/data -l " + pg + "/server.log -w -o \"-c listen_addresses= -k " +
                      pg + "\" start >/dev/null")) != 0) {
        std::fprintf(stderr, "the server did not start: see %s\n", pg.c_str());
        return 1;
    }
    const std::string conn = "postgresql://qor@/postgres?host=" + pg;

    std::ofstream(dir / "profile.ini") << "[machine]\nbase = bare\n[dos]\nversion = 6.20\ncurrent = C:\\\n"
                                          "machine_name = PC42\n[drives]\nC = c\n";
    std::string fill;
    for (int i = 0; i < 40; ++i) fill += " QORFILL" + std::to_string(i) + "=" + std::string(60, 'v');
    const std::string simulated = "cd " + (dir / "c").string() +
                                  " && env QORMACHINE=" + (dir / "profile.ini").string() + fill + " " + qor +
                                  " STATUS ENV /NOHW";
    const std::string host = "cd " + dir.string() + " && " + qor + " STATUS";

    const Pair pc = measure(simulated, "", conn, dir / "spool", rounds);
    const Pair own = pc.dbase < 0 ? pc : measure(host, "", conn, dir / "spool", std::max(5, rounds / 4));
    const bool failed = pc.dbase < 0 || own.dbase < 0;
    if (failed) {
        std::fprintf(stderr, "a run failed: no figures\n");
    } else {
        std::printf("median of %d runs each, alternating\n", rounds);
        std::printf(
            "simulated PC, STATUS ENV /NOHW (~50 records): dBASE appended %.4f s, PostgreSQL %.4f s, ratio %.2f\n",
            pc.dbase, pc.postgres, pc.postgres / pc.dbase);
        std::printf(
            "this host, STATUS:                            dBASE appended %.4f s, PostgreSQL %.4f s, ratio %.2f\n",
            own.dbase, own.postgres, own.postgres / own.dbase);
    }
    shell(asOwner(bin + "/pg_ctl -D " + pg + "/data -m fast -w stop >/dev/null"));
    fs::remove_all(dir);
    return failed ? 1 : 0;
}

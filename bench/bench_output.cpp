// Writing status records through the record-writing interface: 1,000,000 records of an ID
// and a 40-character VALUE to a .DBF and to delimited text, in alternating rounds, each as a
// new file and then appended to that file (through its staging file, copied in at the close).
// Prints the times (best of the rounds) and their ratios. Then the same for JSON Lines beside
// dBASE, appended, with those status records and with files records (the 8 fields of FILES).
// Prints the times (best of the rounds) and their ratios. The same records appended to an
// SQLite database run beside them; and whole `qor STATUS` runs (the qor program beside this
// one, or QOR_BIN), appended to a .DBF and to an SQLite file in turns: on this host, then with
// /NOHW on a bare simulated PC.
//
//   bench_output [records] [rounds] [qor runs]
#include "core/option_table.h"
#include "core/run.h"
#include "output/dataset.h"
#include "output/field_table.h"
#include "output/output_lifecycle.h"
#include "platform/machine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

double writeRecords(qor::platform::Machine& machine, qor::core::OutputType type, long records, bool append = false) {
    qor::Run run(machine);
    run.options.clearSwitches();
    qor::core::setOption(run, append ? qor::opt::APPEND : qor::opt::OVERWRITE);
    qor::core::setOption(run, qor::opt::NOMSG, "F");
    run.output.requested = true;
    run.output.type = type;
    run.output.kind = qor::output::DatasetKind::Status;
    const std::string value(40, 'V');
    const auto start = std::chrono::steady_clock::now();
    if (!qor::output::openbasedata(run)) std::exit(1);
    for (long i = 0; i < records; ++i) {
        qor::output::addbasedata(run, 0, static_cast<std::int64_t>(i % 125));
        qor::output::addbasedata(run, 1, value);
        qor::output::writebaserec(run);
    }
    qor::output::closebasedata(run);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The records of a FILES run: one per file, its name, folder, attributes, size, date and time.
double writeFileRecords(qor::platform::Machine& machine, qor::core::OutputType type, long records, bool append) {
    qor::Run run(machine);
    run.options.clearSwitches();
    qor::core::setOption(run, append ? qor::opt::APPEND : qor::opt::OVERWRITE);
    qor::core::setOption(run, qor::opt::NOMSG, "F");
    run.output.requested = true;
    run.output.type = type;
    run.output.kind = qor::core::DatasetKind::Files;
    const auto start = std::chrono::steady_clock::now();
    if (!qor::output::openbasedata(run)) std::exit(1);
    for (long i = 0; i < records; ++i) {
        qor::output::addbasedata(run, 0, std::string("C:"));
        qor::output::addbasedata(run, 1, std::string("\\USR\\SHARE\\DOC\\PACKAGE") + std::to_string(i % 500));
        qor::output::addbasedata(run, 2, std::string("FILE") + std::to_string(i % 10000));
        qor::output::addbasedata(run, 3, std::string("TXT"));
        qor::output::addbasedata(run, 4, std::string("A----"));
        qor::output::addbasedata(run, 5, static_cast<std::int64_t>(i * 37 % 1000000));
        qor::output::addbasedata(run, 6, std::string("19930301"));
        qor::output::addbasedata(run, 7, std::string("13:45"));
        qor::output::writebaserec(run);
    }
    qor::output::closebasedata(run);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Where a `qor STATUS` run of the benchmark runs: on this host, as an administrator runs it, or
// on a bare simulated PC with /NOHW, the lightest STATUS run there is, where the output's own
// cost weighs most.
enum class StatusMachine { Host, BarePc };

// One `qor STATUS` run appending to the output of `fileType` in `dir`; its wall time.
double qorStatusRun(const std::string& qor, const fs::path& dir, const std::string& fileType, StatusMachine machine) {
    std::fflush(stdout);
    const std::string type = "/FILETYPE=" + fileType;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const bool host = machine == StatusMachine::Host;
        if (chdir((dir / (host ? "host" : "c")).c_str()) != 0) _exit(127);
        if (host)
            unsetenv("QORMACHINE");
        else
            setenv("QORMACHINE", (dir / "profile.ini").c_str(), 1);
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) _exit(127);
        if (host)
            execl(qor.c_str(), qor.c_str(), "STATUS", "/APPEND", type.c_str(), static_cast<char*>(nullptr));
        else
            execl(qor.c_str(), qor.c_str(), "STATUS", "/NOHW", "/APPEND", type.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const long records = argc > 1 ? std::atol(argv[1]) : 1'000'000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const fs::path dir =
        fs::temp_directory_path() /
        ("qor_bench_output_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir / "c");
    std::ofstream(dir / "profile.ini") << "[machine]\nbase = bare\n[dos]\nversion = 6.20\ncurrent = C:\\\n"
                                          "[drives]\nC = c\n";
    auto machine = qor::platform::loadProfileMachine((dir / "profile.ini").string());

    const int qorRuns = argc > 3 ? std::atoi(argv[3]) : 40;
    double dbf = 1e9, text = 1e9, dbfAppend = 1e9, textAppend = 1e9, sqlite = 1e9, sqliteAppend = 1e9;
    for (int r = 0; r < rounds; ++r) {
        sqlite = std::min(sqlite, writeRecords(*machine, qor::core::OutputType::Sqlite, records));
        sqliteAppend = std::min(sqliteAppend, writeRecords(*machine, qor::core::OutputType::Sqlite, records, true));
        text = std::min(text, writeRecords(*machine, qor::core::OutputType::Delimited, records));
        textAppend = std::min(textAppend, writeRecords(*machine, qor::core::OutputType::Delimited, records, true));
        dbf = std::min(dbf, writeRecords(*machine, qor::core::OutputType::Dbase, records));
        dbfAppend = std::min(dbfAppend, writeRecords(*machine, qor::core::OutputType::Dbase, records, true));
    }
    std::printf("records %ld, best of %d rounds\n", records, rounds);
    std::printf("delimited text  %.3f s, appended %.3f s\n", text, textAppend);
    std::printf("dBASE           %.3f s, appended %.3f s\n", dbf, dbfAppend);
    std::printf("ratio dBASE / delimited  %.2f\n", dbf / text);
    std::printf("ratio appended / new: delimited %.2f, dBASE %.2f\n", textAppend / text, dbfAppend / dbf);

    // JSON Lines beside dBASE, each appended to a file of one earlier run (made first).
    const qor::core::OutputType jsonl = qor::core::OutputType::JsonLines;
    writeRecords(*machine, jsonl, records);
    writeFileRecords(*machine, qor::core::OutputType::Dbase, records, false);
    writeFileRecords(*machine, jsonl, records, false);
    double statusDbf = 1e9, statusJsonl = 1e9, filesDbf = 1e9, filesJsonl = 1e9;
    for (int r = 0; r < rounds; ++r) {
        statusDbf = std::min(statusDbf, writeRecords(*machine, qor::core::OutputType::Dbase, records, true));
        statusJsonl = std::min(statusJsonl, writeRecords(*machine, jsonl, records, true));
        filesDbf = std::min(filesDbf, writeFileRecords(*machine, qor::core::OutputType::Dbase, records, true));
        filesJsonl = std::min(filesJsonl, writeFileRecords(*machine, jsonl, records, true));
    }
    std::printf("appended STATUS records: dBASE %.3f s, JSON Lines %.3f s, ratio JSON Lines / dBASE %.2f\n", statusDbf,
                statusJsonl, statusJsonl / statusDbf);
    std::printf("appended FILES records:  dBASE %.3f s, JSON Lines %.3f s, ratio JSON Lines / dBASE %.2f\n", filesDbf,
                filesJsonl, filesJsonl / filesDbf);
    std::printf("SQLite          %.3f s, appended %.3f s\n", sqlite, sqliteAppend);
    std::printf("ratio SQLite appended / dBASE appended  %.2f\n", sqliteAppend / dbfAppend);

    const char* given = std::getenv("QOR_BIN");
    const std::string qor = given ? given : (fs::absolute(argv[0]).parent_path() / "qor").string();
    fs::create_directories(dir / "host");
    for (const StatusMachine machineOfRun : {StatusMachine::Host, StatusMachine::BarePc}) {
        std::vector<double> dbaseRuns, sqliteRuns;
        for (int r = 0; r < qorRuns; ++r) {
            dbaseRuns.push_back(qorStatusRun(qor, dir, "DBASE", machineOfRun));
            sqliteRuns.push_back(qorStatusRun(qor, dir, "SQLITE", machineOfRun));
        }
        if (qorRuns == 0) break;
        const char* what =
            machineOfRun == StatusMachine::Host ? "qor STATUS on this host" : "qor STATUS /NOHW, bare PC";
        std::printf("%s, %d runs each in turns, median: appended to dBASE %.4f s, to SQLite %.4f s\n", what, qorRuns,
                    median(dbaseRuns), median(sqliteRuns));
        std::printf("ratio %s SQLite / dBASE  %.2f\n", what, median(sqliteRuns) / median(dbaseRuns));
    }
    fs::remove_all(dir);
    return 0;
}

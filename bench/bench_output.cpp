// Writing status records through the record-writing interface: 1,000,000 records of an ID
// and a 40-character VALUE to a .DBF and to delimited text, in alternating rounds, each as a
// new file and then appended to that file (through its staging file, copied in at the close).
// Prints the times (best of the rounds) and their ratios.
//
//   bench_output [records] [rounds]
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

namespace fs = std::filesystem;

namespace {

double writeRecords(qor::platform::Machine& machine, qor::core::OutputType type, long records, bool append = false) {
    qor::Run run(machine);
    run.options.clearSwitches();
    qor::core::setOption(run, append ? "APPEND" : "OVERWRITE", false, "");
    qor::core::setOption(run, "NOMSG", false, "F");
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

}  // namespace

int main(int argc, char** argv) {
    const long records = argc > 1 ? std::atol(argv[1]) : 1'000'000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const fs::path dir = fs::temp_directory_path() / ("qor_bench_output_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir / "c");
    std::ofstream(dir / "profile.ini") << "[machine]\nbase = bare\n[dos]\nversion = 6.20\ncurrent = C:\\\n"
                                          "[drives]\nC = c\n";
    auto machine = qor::platform::loadProfileMachine((dir / "profile.ini").string());

    double dbf = 1e9, text = 1e9, dbfAppend = 1e9, textAppend = 1e9;
    for (int r = 0; r < rounds; ++r) {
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
    fs::remove_all(dir);
    return 0;
}

#include "status/virus_scan.h"

#include "core/command_runner.h"
#include "core/file_utils.h"
#include "core/option_table.h"
#include "core/run.h"
#include "output/post_output.h"
#include "status/drives.h"

namespace qor::status {

namespace {

constexpr const char* kScannerProgram = "SCAN.EXE";
constexpr const char* kScannerSwitches = " /NOEXPIRE /NOPAUSE /REPORT QORVIRUS.RPT /NOBREAK";

// The scanner in the input directory. The interpreter runs on the host, so it gets the
// host's name of the program, quoted as one word, when the directory lies on a drive.
std::string scannerProgram(Run& run) {
    const std::string dosPath = core::inputPath(run, kScannerProgram);
    const auto host = run.machine.files().hostPath(dosPath);
    return host ? output::quotedForShell(*host) : dosPath;
}

std::string defaultScannerCommand(Run& run) {
    std::string line = scannerProgram(run) + " ";
    for (char letter : localDriveLetters(run)) {
        if (isDriveRemovable(run, letter)) continue;
        line += letter;
        line += ": ";
    }
    return line + kScannerSwitches;
}

}  // namespace

std::string virusScanCommand(Run& run) {
    if (!core::optionGiven(run, opt::VIRUSCMD)) return "";
    std::string value = core::optionValue(run, opt::VIRUSCMD);
    if (!value.empty()) return value;
    return core::optionValue(run, opt::INDIR).empty() ? "" : defaultScannerCommand(run);
}

bool captureVirusScan(Run& run) {
    const std::string command = virusScanCommand(run);
    // The scanner's result is not examined: it reports on the screen, and the inventory
    // goes on whatever it found or whether it could start at all.
    if (!command.empty()) core::runDosCommand(run, command);
    return true;
}

}  // namespace qor::status

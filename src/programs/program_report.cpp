#include "programs/program_report.h"

#include "core/messages.h"
#include "core/option_table.h"
#include "core/progress_display.h"
#include "core/run.h"
#include "core/screen_output.h"
#include "core/text_utils.h"
#include "output/dataset.h"
#include "output/record_host_file.h"
#include "programs/programs_state.h"

#include <cstdio>

namespace qor::programs {

namespace {

constexpr const char* kTitle = "INVENTORY OF PROGRAMS FOUND ON SELECTED DRIVES/DIRECTORIES";
constexpr std::size_t kDescriptionColumn = 35;
constexpr int kNotifyEvery = 25;

// Positions of the program record (dataset kind 1).
enum Field { ProgNo, ProgName, FileName, Drive, Path, Size, Date, Time, Server };

struct FoundProgram {
    std::string fullPath, description, size, date, time;
    std::string drive, directory, fileName;
    std::string server;  // SERVERS walks: the server whose share held the file
};

// "\\SERVER\C$\DIR\NAME.EXT" names drive C: of SERVER: the rest reads as "C:\DIR\NAME.EXT".
std::string withoutServer(const std::string& fullPath, std::string& server) {
    if (fullPath.rfind("\\\\", 0) != 0) return fullPath;
    const std::size_t share = fullPath.find('\\', 2);
    if (share == std::string::npos) return fullPath;
    server = fullPath.substr(2, share - 2);
    const std::size_t dollar = fullPath.find('$', share);
    if (dollar != share + 2) return fullPath;
    return fullPath.substr(share + 1, 1) + ":" + fullPath.substr(dollar + 1);
}

// A host path ("/usr/bin/systemctl"): the drive it lies on, the host folder with its
// trailing slash and the host name.
FoundProgram splitHostPath(const FoundEntry& entry) {
    FoundProgram p{entry.fullPath, entry.description, entry.size, entry.date, entry.time, entry.drive, {}, {}, {}};
    const std::size_t slash = p.fullPath.rfind('/');
    p.directory = p.fullPath.substr(0, slash + 1);
    p.fileName = p.fullPath.substr(slash + 1);
    return p;
}

FoundProgram split(const FoundEntry& entry) {
    if (entry.fullPath.starts_with('/')) return splitHostPath(entry);
    FoundProgram p{entry.fullPath, entry.description, entry.size, entry.date, entry.time, {}, {}, {}, {}};
    const std::string local = withoutServer(p.fullPath, p.server);
    const std::size_t colon = local.find(':');
    const std::size_t slash = local.rfind('\\');
    p.drive = colon == std::string::npos ? "" : local.substr(0, colon + 1);
    const std::size_t dirStart = colon == std::string::npos ? 0 : colon + 1;
    if (slash != std::string::npos && slash >= dirStart) {
        p.directory = local.substr(dirStart, slash + 1 - dirStart);
        p.fileName = local.substr(slash + 1);
    } else {
        p.fileName = local.substr(dirStart);
    }
    return p;
}

void line(Run& run, const std::string& text) {
    run.machine.console().out(text);
    core::pagingNewline(run);
}

void printLine(Run& run, int number, const FoundProgram& p) {
    char head[16];
    std::snprintf(head, sizeof head, "%3d. ", number);
    if (p.description.size() < 45 && p.fullPath.size() < 33) {
        const char fill = core::optionGiven(run, opt::NODOTS) ? ' ' : '.';
        const std::size_t dots =
            p.description.size() < kDescriptionColumn ? kDescriptionColumn - p.description.size() : 0;
        line(run, head + p.description + " " + std::string(dots, fill) + " " + p.fullPath);
    } else {
        line(run, head + p.description + "\n            " + p.fullPath);
    }
}

void putFields(Run& run, const FoundProgram& p) {
    output::addbasedata(run, ProgNo, std::int64_t{0});
    output::addbasedata(run, ProgName, p.description);
    output::addbasedata(run, FileName, p.fileName);
    output::addbasedata(run, Drive, p.drive);
    output::addbasedata(run, Path, p.directory);
    if (core::optionGiven(run, opt::PROGINFO)) {
        output::addbasedata(run, Size, static_cast<std::int64_t>(std::strtoull(p.size.c_str(), nullptr, 10)));
        output::addbasedata(run, Date, p.date);
        output::addbasedata(run, Time, p.time);
    }
    // The layout has SERVER only with DESC.
    if (!p.server.empty() && core::optionGiven(run, opt::DESC)) output::addbasedata(run, Server, p.server);
}

// A program found is reported as a file found of the file listings: its path for an output
// that takes paths (a batch file), its fields for one that takes fields, and on the host its
// host file for an output that carries host names.
bool writeRecord(Run& run, const FoundProgram& p, const FoundEntry& entry) {
    if (output::takesPaths(run)) output::addbasepath(run, p.fullPath);
    if (output::takesFields(run)) putFields(run, p);
    if (!entry.hostPath.empty()) output::nameHostFile(run, entry.hostPath, entry.longName);
    return output::writebaserec(run);
}

bool processingShown(const Run& run) {
    return !core::optionGiven(run, opt::QUIET) && !core::containsLetter(core::optionValue(run, opt::NOMSG), 'O');
}

}  // namespace

void writeProgramReport(Run& run) {
    core::reportHeader(run, kTitle);
    int number = 0;
    for (const FoundEntry& entry : state(run).found) {
        const FoundProgram p = split(entry);
        ++number;
        if (!run.output.isOpen()) {
            printLine(run, number, p);
            continue;
        }
        if (number == 1 && processingShown(run)) core::showLine(run, "Processing output");
        if (!writeRecord(run, p, entry)) return;
        if (number % kNotifyEvery == 0 && !core::optionGiven(run, opt::RECSNOTIFY) &&
            core::progressDrawn(run, platform::ConsoleStream::Error))
            run.machine.console().err(".");
    }
}

}  // namespace qor::programs

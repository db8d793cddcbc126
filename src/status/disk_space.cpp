/*
 * Measures the selected drives and delivers each one as a status item, an unpacked record, a disk
 * space record or a line of a printed report. DiskSpaceRun carries the common flow: it settles the
 * SERVERS option, walks the drive list, calls measureDrive for each letter and lets drive() choose
 * the output. The command and the STATUS capture differ in the flag they pass to it.
 * diskLineOfItem later reads back the text that itemText wrote, so the two must agree on the order
 * of the numbers.
 */
#include "status/disk_space.h"

#include "core/messages.h"
#include "core/number_utils.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/screen_output.h"
#include "core/text_utils.h"
#include "inventory/scanner.h"
#include "status/bound_captures.h"
#include "output/dataset.h"
#include "status/status_items.h"
#include "status/status_output.h"
#include "status/status_state.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace qor::status {
namespace {

constexpr int DosInvalidDrive = 15;
constexpr std::uint32_t SectorBytes = 512;
// Decimal megabytes: 40,000,000 bytes print as 40.0.
constexpr double BytesPerMegabyte = 1000000.0;

// Positions of the disk space dataset.
enum DiskField { Drive = 0, Total, Used, Free, UsedPercent, FreePercent };

struct GroupTotals {
    std::uint64_t total = 0, used = 0, free = 0;
};

// Percentages are taken of used + free, as df takes them; on a drive without a reserve that
// is the total.
double percentOf(std::uint64_t part, std::uint64_t total) {
    // A drive or group with neither used nor free bytes gives 0.0 instead of a division by zero.
    return total == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(total) * 100.0;
}

std::string megabytes(std::uint64_t bytes) { return format("%5.1f", static_cast<double>(bytes) / BytesPerMegabyte); }

// SERVERS is refused under STATUS; the network decides the rest (refused on NetWare and Vines,
// the servers' report on LAN Manager, no effect without a network).
bool serversRefused(Run& run, bool underStatus) {
    if (!core::optionGiven(run, opt::SERVERS) || !underStatus) return false;
    core::report(run, msg::IncompatibleOption, "SERVERS", "STATUS Command");
    return true;
}

// With descriptions on, position 2 holds the description and the later fields move up by one:
// name, total, free and used go to 2, 3, 8 and 9 without it, and to 3, 4, 9 and 10 with it.
void writeUnpackedDisk(Run& run, char letter, const DriveMeasurement& m) {
    const bool desc = descriptionSwitch(run);
    const int name = desc ? 3 : 2;
    output::addbasedata(run, 0, static_cast<std::int64_t>(item::DiskInfo));
    if (desc) output::addbasedata(run, 2, "Drive Info");
    output::addbasedata(run, name, std::string(1, letter) + ":");
    output::addbasedata(run, name + 1, static_cast<std::int64_t>(m.total));
    output::addbasedata(run, name + 6, static_cast<std::int64_t>(m.free));
    output::addbasedata(run, name + 7, static_cast<std::int64_t>(m.used));
    output::writebaserec(run);
}

void writeDiskRecord(Run& run, char letter, const DriveMeasurement& m) {
    output::addbasedata(run, Drive, std::string(1, letter));
    output::addbasedata(run, Total, static_cast<std::int64_t>(m.total));
    output::addbasedata(run, Used, static_cast<std::int64_t>(m.used));
    output::addbasedata(run, Free, static_cast<std::int64_t>(m.free));
    // The cast drops the fraction, so 66.7 and 33.3 are stored as 66 and 33 and the pair can add
    // up to 99.
    output::addbasedata(run, UsedPercent, static_cast<std::int64_t>(m.usedPercent));
    output::addbasedata(run, FreePercent, static_cast<std::int64_t>(m.freePercent));
    output::writebaserec(run);
}

// Free comes before used here, the reverse of the report line; diskLineOfItem swaps them back.
std::string itemText(Run& run, const DriveMeasurement& m) {
    return core::joinFields(
        run, {std::to_string(m.drive), std::to_string(m.total), std::to_string(m.free), std::to_string(m.used)});
}

void groupLine(Run& run, const char* label, const GroupTotals& g) {
    printText(
        run,
        format("%-6s%15s    %15s   (%3.1f%%)   %14s   (%3.1f%%)", label,
               core::groupedDecimal(static_cast<std::int64_t>(g.total)).c_str(),
               core::groupedDecimal(static_cast<std::int64_t>(g.used)).c_str(), percentOf(g.used, g.used + g.free),
               core::groupedDecimal(static_cast<std::int64_t>(g.free)).c_str(), percentOf(g.free, g.used + g.free)));
}

class DiskSpaceRun {
public:
    // `underStatus`: run as the DSK request type of STATUS (and AUTO), not as the command.
    DiskSpaceRun(Run& run, bool underStatus)
        : run_(run), status_(underStatus), report_(!status_ && !run.output.isOpen()) {}

    bool operator()() {
        if (serversRefused(run_, status_)) return false;
        // A server report that returns a value ends the run with that value. When none is bound,
        // or it returns nothing, the normal drive report follows.
        if (core::optionGiven(run_, opt::SERVERS))
            if (const auto servers = boundCaptures(run_).serverDiskSpace)
                if (const std::optional<bool> done = servers(run_)) return *done;
        if (report_) {
            printHeader(run_, "DISK SPACE REPORT");
            printText(run_, "DRIVE     TOTAL SPACE         USED SPACE -- (pct)\t  FREE SPACE -- (pct) ", 2);
        }
        const inventory::DriveList drives = inventory::buildDriveList(run_);
        for (std::size_t i = 0; i < drives.letters.size(); ++i) {
            const char letter = drives.letters[i];
            DriveMeasurement m;
            // A failed measurement ends the walk instead of skipping one drive. What was already
            // written stays, totals still follow in a report, and the result is true.
            if (measureDrive(run_, letter - 'A' + 1, m) != 0) break;
            drive(letter, m, drives.remote(i));
        }
        if (report_) totals();
        return true;
    }

private:
    // The status tests must come before the test for an open output file, or a STATUS run with
    // such a file would write disk space records instead of items. Group totals grow in the
    // printed report alone.
    void drive(char letter, const DriveMeasurement& m, bool remote) {
        if (status_ && state(run_).unpackedLines) return writeUnpackedDisk(run_, letter, m);
        if (status_) return addTextItem(run_, item::DiskInfo, itemText(run_, m));
        if (run_.output.isOpen()) return writeDiskRecord(run_, letter, m);
        printText(run_, diskLine(letter, m.total, m.used, m.free));
        GroupTotals& group = remote ? network_ : local_;
        group.total += m.total;
        group.used += m.used;
        group.free += m.free;
    }

    void totals() {
        // With no bytes measured there is neither a rule nor a total line.
        if (local_.total + network_.total == 0) return;
        core::ruleLine(run_, '-', 0, 1);
        groupLine(run_, "LOCAL", local_);
        if (network_.total != 0) groupLine(run_, "REMOTE", network_);
    }

    Run& run_;
    bool status_;
    // Initialised from status_, so it must stay declared after it.
    bool report_;
    GroupTotals local_, network_;
};

// The numbers of an item text, whatever the field-join character between them.
std::vector<std::uint64_t> numbersOf(std::string_view text) {
    std::vector<std::uint64_t> numbers;
    for (std::size_t i = 0; i < text.size();) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        // Collects one run of digits; whatever ends the run is skipped by the outer loop, so
        // "3,40" gives 3 and 40.
        std::uint64_t n = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
            n = n * 10 + static_cast<std::uint64_t>(text[i] - '0');
        numbers.push_back(n);
    }
    return numbers;
}

}  // namespace

int measureDrive(Run& run, int driveNumber, DriveMeasurement& out) {
    // Reset before the checks, so after a failure the caller finds zeros and the drive number, not
    // figures from an earlier drive.
    out = DriveMeasurement{};
    out.drive = driveNumber;
    if (driveNumber < 1 || driveNumber > 26) return DosInvalidDrive;
    std::optional<platform::DiskSpace> space = run.machine.files().freeSpace(static_cast<char>('A' + driveNumber - 1));
    if (!space) return DosInvalidDrive;
    // A cluster size of 0 is replaced by 512, which keeps the divisions below from dividing by
    // zero.
    const std::uint32_t cluster = space->clusterBytes ? space->clusterBytes : SectorBytes;
    out.bytesPerSector = SectorBytes;
    // A cluster of 4096 bytes gives 8 sectors; one smaller than a sector counts as 1.
    out.sectorsPerCluster = cluster >= SectorBytes ? cluster / SectorBytes : 1;
    out.totalClusters = space->total / cluster;
    out.availableClusters = space->free / cluster;
    out.total = space->total;
    // Free is capped at the total because the unsigned subtractions below would otherwise wrap to
    // huge values. The reserve is capped for the same reason.
    out.free = space->free < space->total ? space->free : space->total;
    // Used is what holds data: blocks kept for root (df's reserve) are neither used nor free.
    const std::uint64_t reserved = std::min(space->reserved, out.total - out.free);
    // With a total of 100, 30 free and 10 reserved, used is 60; the percentages are taken of 90,
    // giving 33.3 free and 66.7 used.
    out.used = out.total - out.free - reserved;
    out.freePercent = percentOf(out.free, out.used + out.free);
    out.usedPercent = out.used + out.free == 0 ? 0.0 : 100.0 - out.freePercent;
    return 0;
}

std::string diskLine(char letter, std::uint64_t total, std::uint64_t used, std::uint64_t free) {
    return format("%c:  %8s MB Total    %8s MB Used (%3.1f%%)    %8s MB Free (%3.1f%%)", letter,
                  megabytes(total).c_str(), megabytes(used).c_str(), percentOf(used, used + free),
                  megabytes(free).c_str(), percentOf(free, used + free));
}

std::string diskLineOfItem(std::string_view itemText) {
    std::vector<std::uint64_t> n = numbersOf(itemText);
    // Text without exactly four numbers, or with a drive number outside 1 to 26, is returned
    // unchanged. For 3, 40000000, 10000000, 30000000 the line shows C: with 40.0 MB total, 30.0
    // used (75.0%) and 10.0 free (25.0%).
    if (n.size() != 4 || n[0] < 1 || n[0] > 26) return std::string(itemText);
    return diskLine(static_cast<char>('A' + n[0] - 1), n[1], n[3], n[2]);
}

bool diskSpaceCommand(Run& run) { return DiskSpaceRun(run, run.commandShortName == "ST")(); }

bool captureDiskSpace(Run& run) { return DiskSpaceRun(run, true)(); }

}  // namespace qor::status

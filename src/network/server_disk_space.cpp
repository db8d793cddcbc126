/*
 * Measures the drives of the scanned servers and either prints a report with a remote total or
 * writes a dataset record for each measured drive. Which of the two happens depends on whether the
 * run's output is open when the command starts. The entry that looks at the network type runs the
 * scan for LAN Manager and answers NetWare and Vines with a message.
 */
#include "network/server_disk_space.h"

#include "core/messages.h"
#include "core/number_utils.h"
#include "core/run.h"
#include "core/screen_output.h"
#include "network/network_type.h"
#include "network/server_scan.h"
#include "output/dataset.h"
#include "status/disk_space.h"
#include "status/status_output.h"

#include <cstdint>
#include <string>

namespace qor::network {

namespace {

// Positions of the disk space dataset, its SERVER field present under SERVERS.
enum DiskField { Drive = 0, Total, Used, Free, UsedPercent, FreePercent, Server };

// Used plus free equals total, both for one share and for the running sum of the report.
struct ShareSpace {
    std::uint64_t total = 0, used = 0, free = 0;
};

double percentOf(std::uint64_t part, std::uint64_t total) {
    return total == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(total) * 100.0;
}

std::optional<ShareSpace> measureShare(Run& run, const std::string& server, char letter) {
    // Server SRV1 and letter C ask for \\SRV1\C$, the drive's administrative share, so the name
    // must come without its leading backslashes.
    const auto space = run.machine.files().shareSpace("\\\\" + server + "\\" + letter + "$");
    if (!space) return std::nullopt;
    ShareSpace s;
    s.total = space->total;
    // Free space is capped at the total so that the unsigned subtraction below cannot wrap: total
    // 100 and free 120 give free 100 and used 0.
    s.free = space->free < space->total ? space->free : space->total;
    s.used = s.total - s.free;
    return s;
}

void writeShareRecord(Run& run, const std::string& server, char letter, const ShareSpace& s) {
    const double freePercent = percentOf(s.free, s.total);
    output::addbasedata(run, Drive, std::string(1, letter));
    output::addbasedata(run, Total, static_cast<std::int64_t>(s.total));
    output::addbasedata(run, Used, static_cast<std::int64_t>(s.used));
    output::addbasedata(run, Free, static_cast<std::int64_t>(s.free));
    // The cast drops the fraction, so a third free is written as 33 and 66, which do not add up to
    // 100. The check for a zero total keeps used at 0 there, where the subtraction would give 100.
    output::addbasedata(run, UsedPercent, static_cast<std::int64_t>(s.total == 0 ? 0.0 : 100.0 - freePercent));
    output::addbasedata(run, FreePercent, static_cast<std::int64_t>(freePercent));
    output::addbasedata(run, Server, server);
    output::writebaserec(run);
}

void remoteTotal(Run& run, const ShareSpace& sum) {
    // No total line follows when no share was measured or the measured ones add up to 0.
    if (sum.total == 0) return;
    core::ruleLine(run, '-', 0, 1);
    status::printText(run, status::format("%-6s%15s    %15s   (%3.1f%%)   %14s   (%3.1f%%)", "REMOTE",
                                          core::groupedDecimal(static_cast<std::int64_t>(sum.total)).c_str(),
                                          core::groupedDecimal(static_cast<std::int64_t>(sum.used)).c_str(),
                                          percentOf(sum.used, sum.total),
                                          core::groupedDecimal(static_cast<std::int64_t>(sum.free)).c_str(),
                                          percentOf(sum.free, sum.total)));
}

}  // namespace

bool serverDiskSpace(Run& run) {
    const bool report = !run.output.isOpen();
    if (report) {
        status::printHeader(run, "DISK SPACE REPORT");
        status::printText(run, "DRIVE     TOTAL SPACE         USED SPACE -- (pct)\t  FREE SPACE -- (pct) ", 2);
    }
    ShareSpace sum;
    for (const inventory::ServerDisks& server : serversToScan(run)) {
        if (report && !server.letters.empty()) status::printText(run, "\\\\" + server.server);
        for (char letter : server.letters) {
            const auto space = measureShare(run, server.server, letter);
            // A drive that gives no answer ends this server's list, and the scan goes on with the
            // next server. Drives already measured stay in the sum.
            if (!space) break;
            if (!report) {
                writeShareRecord(run, server.server, letter, *space);
                continue;
            }
            status::printText(run, status::diskLine(letter, space->total, space->used, space->free));
            sum.total += space->total;
            sum.used += space->used;
            sum.free += space->free;
        }
    }
    if (report) remoteTotal(run, sum);
    return true;
}

// An empty result means that no network was detected and nothing was reported, while false means
// the command was refused with a message.
std::optional<bool> serverDiskSpaceByNetwork(Run& run) {
    switch (networkType(run)) {
        case NetworkType::LanManager: return serverDiskSpace(run);
        case NetworkType::NetWare: core::report(run, msg::CommandNotOnLan, "NetWare"); return false;
        case NetworkType::Vines: core::report(run, msg::CommandNotOnLan, "Banyan Vines"); return false;
        case NetworkType::None: break;
    }
    return std::nullopt;
}

}  // namespace qor::network

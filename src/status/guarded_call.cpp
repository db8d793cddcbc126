/*
 * Decides whether a guarded BIOS or DOS service may run and, if so, loads its function number and
 * hands the registers to the caller's callback. guardedCall looks up the service's row in a
 * constant table and tests the conditions in turn; when one rules the call out, the registers stay
 * as the caller left them. A true result therefore means skipped, not succeeded.
 */
#include "status/guarded_call.h"

#include "status/status_state.h"
#include "core/option_table.h"
#include "core/run.h"
#include "status/status_output.h"

#include <array>

namespace qor::status {

namespace {

// The first row doubles as the fallback of guardedServiceRow, so its place matters. A flags value
// may carry other bits: 0x9000 & 0x1000 is still nonzero, so EmsVersion needs expanded memory too.
const std::array<GuardedServiceRow, 5> kRows{{
    {Service::GetVector67, 0x21, 0x35, 0x67, 3, 0, 0},
    {Service::EmsVersion, 0x67, 0x46, 0x00, 3, 0, 0x9000},
    {Service::EmsPageFrame, 0x67, 0x41, 0x00, 3, 0, 0x1000},
    {Service::EmsPageCounts, 0x67, 0x42, 0x00, 3, 0, 0x1000},
    {Service::IoctlRemote, 0x21, 0x44, 0x09, 3, 10, 0},
}};

bool belowMinimum(const platform::DosVersion& running, const GuardedServiceRow& row) {
    if (row.minMajor == 0) return false;
    // The minor version counts only when the majors are equal: for a 3.10 row, 3.3 is below and
    // 4.0 is not.
    return row.minMajor > running.major || (row.minMajor == running.major && row.minMinor > running.minor);
}

void traceRegisters(Run& run, const char* what, int interrupt, const platform::Registers& r) {
    traceText(run, format("%s Int = %Xh, ah=%2Xh, al=%2Xh, bh=%2Xh, bl=%2Xh, dh=%2Xh, dl=%2Xh\n", what, interrupt,
                          r.ah(), r.al(), r.bx >> 8, r.bx & 0xFF, r.dx >> 8, r.dx & 0xFF));
}

}  // namespace

const GuardedServiceRow& guardedServiceRow(Service service) {
    for (const auto& row : kRows)
        if (row.service == service) return row;
    return kRows[0];
}

bool guardedCall(Run& run, Service service, platform::Registers& regs,
                 const std::function<void(platform::Registers&)>& issue, bool perform) {
    const GuardedServiceRow& row = guardedServiceRow(service);
    if (core::optionGiven(run, opt::NOHW)) return true;
    if (belowMinimum(run.machine.dos().dosVersion(), row)) return true;
    if ((row.flags & NeedsExpandedMemory) && !state(run).expandedPresent) return true;
    // FFh keeps the caller's half of AX; otherwise the row's bytes win, so IoctlRemote gives
    // 0x4409.
    std::uint16_t ah = row.ah == 0xFF ? regs.ah() : row.ah;
    std::uint16_t al = row.al == 0xFF ? regs.al() : row.al;
    regs.ax = static_cast<std::uint16_t>(ah << 8 | al);
    const bool showInt = core::optionGiven(run, opt::SHOWINT);
    if (showInt) traceRegisters(run, "Calling  ", row.interrupt, regs);
    // Without perform the registers are still loaded and traced, and the result is still false.
    if (perform) issue(regs);
    if (showInt) traceRegisters(run, "Returning", row.interrupt, regs);
    return false;
}

}  // namespace qor::status

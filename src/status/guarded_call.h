// The guarded service call: BIOS and DOS services that NOHW switches off, that need a DOS
// version, or that only make sense with expanded memory; SHOWINT traces them.
#pragma once

#include "platform/machine.h"

#include <cstdint>
#include <functional>

namespace qor {
struct Run;
}

namespace qor::status {

enum class Service { GetVector67, EmsVersion, EmsPageFrame, EmsPageCounts, IoctlRemote };

struct GuardedServiceRow {
    Service service;
    int interrupt;
    std::uint8_t ah, al;     // FFh: leave the caller's value
    int minMajor, minMinor;  // major 0: no minimum
    std::uint16_t flags;     // bit 12: only with expanded memory
};

inline constexpr std::uint16_t NeedsExpandedMemory = 0x1000;

const GuardedServiceRow& guardedServiceRow(Service service);

// Skips (returns true) under NOHW, below the row's DOS version, or without expanded memory
// when the row needs it; otherwise loads AH/AL from the row, runs `issue` on the registers
// when `perform` is set, and returns false. SHOWINT traces the registers before and after.
bool guardedCall(Run& run, Service service, platform::Registers& regs,
                 const std::function<void(platform::Registers&)>& issue, bool perform = true);

}  // namespace qor::status

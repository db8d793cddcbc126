// MEM: extended memory from the BIOS, expanded memory from its manager, conventional memory.
#include "status/status_state.h"
#include "core/run.h"
#include "status/captures.h"
#include "status/guarded_call.h"
#include "status/status_items.h"
#include "status/status_output.h"

namespace qor::status {

namespace {

// Everything after the signature test; each step stops the rest when its call is skipped.
void captureExpandedDetails(Run& run, const platform::EmsInfo& ems) {
    platform::Registers regs;
    // A true result from guardedCall means the call was skipped, so the details after it are not
    // reported. The callback puts the answer into the registers.
    if (guardedCall(run, Service::EmsVersion, regs, [&](platform::Registers& r) { r.ax = ems.version; })) return;
    // The major version is in the high four bits and the minor in the low four: 0x40 prints as
    // "4.00".
    addTextItem(run, item::ExpandedMemoryVersion, format("%d.%02d", ems.version >> 4, ems.version & 0x0F));
    if (guardedCall(run, Service::EmsPageFrame, regs, [&](platform::Registers& r) { r.bx = ems.frameSegment; })) return;
    addNumberItem(run, item::ExpandedMemoryFrame, ems.frameSegment);
    if (guardedCall(run, Service::EmsPageCounts, regs, [&](platform::Registers& r) {
            r.bx = static_cast<std::uint16_t>(ems.freePages);
            r.dx = static_cast<std::uint16_t>(ems.totalPages);
        }))
        return;
    // Pages are 16 KB each and the result is kept to 16 bits: 128 pages give 2048, while 4096
    // pages make 65536 and wrap to 0.
    addNumberItem(run, item::ExpandedMemoryTotal, static_cast<std::int32_t>((ems.totalPages * 16) % 65536));
    addNumberItem(run, item::ExpandedMemoryAvail, static_cast<std::int32_t>((ems.freePages * 16) % 65536));
}

void captureExpanded(Run& run) {
    // Cleared first, so that both early returns below leave it false whatever an earlier capture
    // found.
    state(run).expandedPresent = false;
    std::optional<platform::EmsInfo> ems;
    platform::Registers regs;
    // When this call is skipped nothing is known and no item is added; a missing manager, by
    // contrast, is reported as a total of 0.
    if (guardedCall(run, Service::GetVector67, regs, [&](platform::Registers&) { ems = run.machine.drivers().ems(); }))
        return;
    if (!ems) {  // no "EMMXXXX0" behind the interrupt 67h vector
        addNumberItem(run, item::ExpandedMemoryTotal, 0);
        return;
    }
    state(run).expandedPresent = true;
    captureExpandedDetails(run, *ems);
}

// Item numbers are signed 32-bit, so larger sizes stop at 0x7FFFFFFF instead of turning negative.
std::int32_t clampKB(std::uint64_t kb) { return kb > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(kb); }

}  // namespace

// Kept apart from captureMemory because testExtCommand runs just this part.
void captureExtendedAndExpanded(Run& run) {
    addNumberItem(run, item::ExtendedMemory, clampKB(run.machine.bios().extendedMemoryKB()));
    captureExpanded(run);
}

bool captureMemory(Run& run) {
    captureExtendedAndExpanded(run);
    addNumberItem(run, item::DosMemoryTotal, clampKB(run.machine.bios().baseMemoryKB()));
    return true;
}

}  // namespace qor::status

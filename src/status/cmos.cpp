/*
 * Reads drive types and memory sizes from CMOS memory through the machine's ports, packs them into
 * a fixed-layout block kept in the run's state, and turns that block into status items.
 * captureCmos first calls fillCmosBlock, which returns at once when the block is already filled,
 * and then works from the stored block. The block is built in a local array and stored after the
 * reads have succeeded, so a failed read leaves the state unfilled and a later call tries again.
 */
#include "status/cmos.h"

#include "status/status_state.h"
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "status/captures.h"
#include "status/status_items.h"
#include "status/status_output.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace qor::status {

namespace {

namespace at {
// The positions this file's messages and traces name: numbers fixed once, so that a
// message stays the same when the code around it moves.
enum Position : int {
    CmosAddress = 23,
};
}  // namespace at

// Indexed by floppy type code. The last entry, 6, takes the codes beyond the known ones, so the
// limit of 6 in floppyTypeName and fillCmosBlock must move with the table's length.
const char* const kFloppyNames[] = {"None", "5.25 360K", "5.25 1.2M", "3.5 720K", "3.5 1.44M", "3.5 2.88M", "Unknown"};

std::optional<std::uint8_t> readCmos(Run& run, std::uint8_t address) {
    if (address >= 64) {
        core::reportInternalError(run, "eq", at::CmosAddress);
        return std::nullopt;
    }
    return run.machine.ports().readCmos(address);
}

// Clears the whole field and copies at most 39 characters, so the last byte stays zero: "None"
// fills 4 bytes and leaves 36 zeros.
void putName(std::array<std::uint8_t, CmosBlockSize>& block, std::size_t offset, const std::string& name) {
    std::memset(block.data() + offset, 0, cmosblock::NameWidth);
    std::memcpy(block.data() + offset, name.data(), std::min(name.size(), cmosblock::NameWidth - 1));
}

std::string nameAt(const std::array<std::uint8_t, CmosBlockSize>& block, std::size_t offset) {
    const char* start = reinterpret_cast<const char*>(block.data() + offset);
    return std::string(start, strnlen(start, cmosblock::NameWidth));
}

// Low byte first, 16 bits kept: 640 (0x0280) is stored as 0x80, 0x02, the order wordAt reads.
void putWord(std::array<std::uint8_t, CmosBlockSize>& block, std::size_t offset, unsigned value) {
    block[offset] = value & 0xFF;
    block[offset + 1] = (value >> 8) & 0xFF;
}

unsigned wordAt(const std::array<std::uint8_t, CmosBlockSize>& block, std::size_t offset) {
    return static_cast<unsigned>(block[offset]) | static_cast<unsigned>(block[offset + 1]) << 8;
}

}  // namespace

std::string floppyTypeName(int code) { return kFloppyNames[code < 0 ? 6 : (code > 6 ? 6 : code)]; }

bool fillCmosBlock(Run& run) {
    auto& st = state(run);
    if (st.cmosFilled) return true;
    if (core::optionGiven(run, opt::NOHW) && core::optionValue(run, opt::NOHW).find('C') != std::string::npos)
        return false;
    auto disks = readCmos(run, 0x12);
    auto floppies = readCmos(run, 0x10);
    auto base0 = readCmos(run, 0x15), base1 = readCmos(run, 0x16);
    auto ext0 = readCmos(run, 0x17), ext1 = readCmos(run, 0x18);
    if (!disks || !floppies || !base0 || !base1 || !ext0 || !ext1) return false;
    std::array<std::uint8_t, CmosBlockSize> block{};
    int hd1 = *disks >> 4, hd2 = *disks & 0x0F;
    // Each half of the byte holds one disk's type, and 15 says that the type has a byte of its
    // own. With 0xF3 the first type comes from address 0x19 and the second is 3.
    if (hd1 == 0x0F) {
        auto extended = readCmos(run, 0x19);
        if (!extended) return false;
        hd1 = *extended;
    }
    if (hd2 == 0x0F) {
        auto extended = readCmos(run, 0x1A);
        if (!extended) return false;
        hd2 = *extended;
    }
    // Drive A is in the high half: 0x40 gives code 4, "3.5 1.44M", for A and code 0, "None", for
    // B.
    int floppyA = std::min(*floppies >> 4, 6), floppyB = std::min(*floppies & 0x0F, 6);
    block[cmosblock::HardDisk1] = static_cast<std::uint8_t>(hd1);
    block[cmosblock::HardDisk2] = static_cast<std::uint8_t>(hd2);
    block[cmosblock::FloppyACode] = static_cast<std::uint8_t>(floppyA);
    block[cmosblock::FloppyBCode] = static_cast<std::uint8_t>(floppyB);
    putName(block, cmosblock::FloppyAName, floppyTypeName(floppyA));
    putName(block, cmosblock::FloppyBName, floppyTypeName(floppyB));
    putWord(block, cmosblock::BaseMemory, *base1 * 256u + *base0);
    putWord(block, cmosblock::ExtendedMemory, *ext1 * 256u + *ext0);
    st.cmos = block;
    st.cmosFilled = true;
    traceLetter(run, 'I',
                format("hd1 type = %d\nhd2 type = %d\nflop1 = %s\nflop2 = %s\n ", hd1, hd2,
                       floppyTypeName(floppyA).c_str(), floppyTypeName(floppyB).c_str()));
    return true;
}

bool captureCmos(Run& run) {
    if (!fillCmosBlock(run)) return false;
    const auto& block = state(run).cmos;
    addTextItem(run, item::CmosFloppy1, nameAt(block, cmosblock::FloppyAName));
    addTextItem(run, item::CmosFloppy2, nameAt(block, cmosblock::FloppyBName));
    // A disk type of 0 adds no item, whereas a floppy of type "None" still gets one.
    if (block[cmosblock::HardDisk1] != 0) addNumberItem(run, item::CmosHardDrive1Type, block[cmosblock::HardDisk1]);
    if (block[cmosblock::HardDisk2] != 0) addNumberItem(run, item::CmosHardDrive2Type, block[cmosblock::HardDisk2]);
    addNumberItem(run, item::CmosBaseMemory, static_cast<std::int32_t>(wordAt(block, cmosblock::BaseMemory)));
    addNumberItem(run, item::CmosExpandedMemory, static_cast<std::int32_t>(wordAt(block, cmosblock::ExtendedMemory)));
    return true;
}

}  // namespace qor::status

// The MCA request type: the adapter identifier of each Micro Channel slot, read through the
// POS registers (or, with MCA2, from CMOS), named from the adapter name tables QORMCA1.DBF
// and QORMCA2.DBF.
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "core/trace.h"
#include "platform/port_io.h"
#include "output/reference_tables.h"
#include "status/captures.h"
#include "status/machine_id.h"
#include "status/status_items.h"
#include "status/status_state.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace qor::status {

namespace {

namespace at {
// The positions this file's messages and traces name: numbers fixed once, so that a
// message stays the same when the code around it moves.
enum Position : int {
    // Passed to reportInternalError by readExtendedCmos when an address is out of range.
    ExtendedCmosAddress = 102,
};
}  // namespace at
constexpr std::size_t kSlots = 8;
constexpr std::size_t kDescriptionLimit = 75;
// Both identifier bytes read as 0xFF. In readPosSlots a failed port read also counts as 0xFF, so a
// slot where both reads fail is treated as empty too.
constexpr std::uint16_t kEmptySlot = 0xFFFF;
constexpr std::uint8_t kMicroChannelBit = 0x02;
constexpr std::uint8_t kExtendedCmosBit = 0x04;
constexpr std::uint16_t kExtendedCmosLimit = 2048;
// The last string lists the fields read later: id while the tables load, descrip once a slot has
// matched.
constexpr output::TableSeries kAdapterSeries{"MCA", 1, 2, "id,descrip"};

using SlotIds = std::array<std::uint16_t, kSlots>;

// One line of the lookup index: an adapter id and the place of its record. The description stays
// in the table until descriptionOf needs it.
struct AdapterEntry {
    std::uint16_t id = 0;
    std::uint16_t table = 0;
    std::uint16_t record = 0;
};

// (low, high) CMOS address pairs of the slot identifiers.
struct CmosPair {
    std::uint16_t low, high;
};
// One pair for each slot from slot 0, 0x23 bytes apart. There are seven pairs for eight slots, so
// the last slot is not read by this method.
constexpr std::array<CmosPair, 7> kExtendedPairs{
    {{0x23, 0x24}, {0x46, 0x47}, {0x69, 0x6A}, {0x8C, 0x8D}, {0xAF, 0xB0}, {0xD2, 0xD3}, {0xF5, 0xF6}}};
// Consecutive bytes from 0x19 to 0x20, covering the first four slots.
constexpr std::array<CmosPair, 4> kStandardPairs{{{0x19, 0x1A}, {0x1B, 0x1C}, {0x1D, 0x1E}, {0x1F, 0x20}}};

// Both numbers are passed even when the format uses only one; printf ignores surplus arguments.
// Text over 63 characters is cut.
void print(Run& run, const char* format, unsigned a, unsigned b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    run.machine.console().out(text);
}

bool microChannel(Run& run) {
    // Must come before the ISMCA test: readCmosSlots takes its choice of CMOS from feature1 as
    // well, so the call is needed even when the option settles the answer.
    modelCode(run);  // reads the configuration table once; MCA2 reads its feature byte too
    if (core::optionGiven(run, opt::ISMCA)) return true;
    return (state(run).feature1.value_or(0) & kMicroChannelBit) != 0;
}

// Reads hexadecimal digits up to the first character that is not one: "6FC0" gives 0x6FC0, and
// text without a leading digit gives 0.
std::uint16_t idOfText(const std::string& text) {
    return static_cast<std::uint16_t>(std::strtoul(("0x" + text).c_str(), nullptr, 16));
}

// Builds the index in the order the records are delivered, which decides between duplicate ids in
// descriptionOf. The entries refer to tables by number, so the caller must keep the tables object
// as long as it uses the entries.
std::vector<AdapterEntry> loadAdapterTables(Run& run, output::ReferenceTables& tables) {
    std::vector<AdapterEntry> entries;
    output::loadReferenceTables(
        run, kAdapterSeries, tables, [&](const dbase::Table& table, int number, std::int32_t record) {
            const std::string id = output::fieldTextCut(table, table.fieldByName("id"), 4);
            entries.push_back({idOfText(id), static_cast<std::uint16_t>(number), static_cast<std::uint16_t>(record)});
        });
    return entries;
}

SlotIds readPosSlots(Run& run) {
    platform::PortIo io(run.machine.ports());
    const bool debug = core::debugLetter(run, 'I');
    SlotIds ids{};
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        // Interrupts stay off from selecting the slot to releasing it, so that no interrupt
        // handler runs while an adapter is in setup mode.
        io.disableInterrupts();
        // Adding 8 sets bit 3, which puts the chosen slot into setup mode: slot 2 is written as
        // 10. Only then do the POS ports answer for that adapter.
        io.out(platform::port::AdapterSetup, static_cast<std::uint8_t>(slot + 8));
        if (debug) {
            static constexpr const char* kFormats[6] = {"\n0x100=%x   ", "0x101=%x   ", "0x102=%x   ",
                                                        "0x103=%x   ",   "0x104=%x   ", "0x105=%x   \n"};
            for (std::uint16_t r = 0; r < 6; ++r)
                print(run, kFormats[r], io.in(static_cast<std::uint16_t>(platform::port::Pos0 + r)).value_or(0xFF));
        }
        const std::uint8_t low = io.in(platform::port::Pos0).value_or(0xFF);
        const std::uint8_t high = io.in(platform::port::Pos0 + 1).value_or(0xFF);
        // The slot number without bit 3 ends setup mode; this has to happen before interrupts are
        // enabled again.
        io.out(platform::port::AdapterSetup, static_cast<std::uint8_t>(slot));
        io.enableInterrupts();
        // The low byte is at the first POS port, the high byte at the next: 0xC0 and 0x6F give
        // 0x6FC0.
        ids[slot] = static_cast<std::uint16_t>(high * 256 + low);
        if (debug) print(run, "id %d = %04X\n", static_cast<unsigned>(slot), ids[slot]);
    }
    return ids;
}

std::optional<std::uint8_t> readExtendedCmos(Run& run, platform::PortIo& io, std::uint16_t address) {
    // Refused before any port is written. The empty result makes readCmosSlots stop, just as a
    // failed port read does.
    if (address >= kExtendedCmosLimit) {
        core::reportInternalError(run, "eq", at::ExtendedCmosAddress);
        return std::nullopt;
    }
    // The address goes out in two halves before the data port is read: 0x0123 is sent as 0x23 and
    // 0x01.
    io.out(platform::port::ExtendedCmosLow, static_cast<std::uint8_t>(address & 0xFF));
    io.out(platform::port::ExtendedCmosHigh, static_cast<std::uint8_t>(address >> 8));
    return io.in(platform::port::CmosData);
}

// The address is sent as a single byte, which is enough for the addresses in kStandardPairs.
std::optional<std::uint8_t> readStandardCmos(platform::PortIo& io, std::uint16_t address) {
    io.out(platform::port::CmosAddress, static_cast<std::uint8_t>(address));
    return io.in(platform::port::CmosData);
}

// The CMOS method: slots not read keep 0; a failed read ends the method.
SlotIds readCmosSlots(Run& run) {
    SlotIds ids{};
    // The letter C in NOHW keeps this method off the ports altogether; the ids are returned as
    // they were initialised.
    if (core::containsLetter(core::optionValue(run, opt::NOHW), 'C')) return ids;
    platform::PortIo io(run.machine.ports());
    // Relies on microChannel having run first, since modelCode is called there.
    const bool extended = (state(run).feature1.value_or(0) & kExtendedCmosBit) != 0;
    auto read = [&](std::uint16_t address) {
        return extended ? readExtendedCmos(run, io, address) : readStandardCmos(io, address);
    };
    // Pointer and count are chosen by the same flag, because the two arrays differ in length.
    const CmosPair* pairs = extended ? kExtendedPairs.data() : kStandardPairs.data();
    const std::size_t count = extended ? kExtendedPairs.size() : kStandardPairs.size();
    for (std::size_t slot = 0; slot < count; ++slot) {
        const auto low = read(pairs[slot].low);
        const auto high = read(pairs[slot].high);
        if (!low || !high) break;
        ids[slot] = static_cast<std::uint16_t>(*high * 256 + *low);
    }
    return ids;
}

std::string descriptionOf(output::ReferenceTables& tables, const std::vector<AdapterEntry>& entries, std::uint16_t id) {
    for (const AdapterEntry& entry : entries) {
        // The first entry with the id decides. A later duplicate is not tried, even when the
        // record of the first cannot be reached and the description comes back empty.
        if (entry.id != id) continue;
        output::ReferenceTable* file = tables.byNumber(entry.table);
        if (!file || !file->table.goTo(entry.record)) return {};
        return output::fieldTextCut(file->table, file->table.fieldByName("descrip"), kDescriptionLimit);
    }
    return {};
}

}  // namespace

bool captureMca(Run& run) {
    // On a machine without Micro Channel the request succeeds and adds no item.
    if (!microChannel(run)) return true;
    output::ReferenceTables tables;
    const std::vector<AdapterEntry> entries = loadAdapterTables(run, tables);
    const SlotIds ids = core::optionGiven(run, opt::MCA2) ? readCmosSlots(run) : readPosSlots(run);
    const bool debug = core::debugLetter(run, 'I');
    if (debug)
        for (std::size_t slot = 0; slot < kSlots; ++slot)
            print(run, "MCA id %d = %04X\n", static_cast<unsigned>(slot), ids[slot]);
    // Items are added in slot order but do not carry the slot number, so after an empty slot an
    // item's position no longer equals its slot.
    for (std::uint16_t id : ids) {
        if (id == kEmptySlot) continue;
        char hex[8];
        // Four digits with leading zeros, so 0xFF becomes "00FF".
        std::snprintf(hex, sizeof hex, "%04X", id);
        // An id missing from the tables is still reported, with an empty description. Printer::mca
        // later separates id and description at the first '^'.
        const std::string text = core::joinFields(run, {hex, descriptionOf(tables, entries, id)});
        if (debug) {
            print(run, "   %04X  ", id);
            run.machine.console().out("***  " + text + "\n");
        }
        addTextItem(run, item::McaBoardInfo, text);
    }
    return true;
}

}  // namespace qor::status

/*
 * Converts between the bytes of the state record in memory and the autorun's values. savedAutorun
 * takes out what the last autorun stored, and fillAutorunRecord overwrites the same fields with
 * this run's values, so the saved values must be taken before the fill. Numbers are stored low
 * byte first and short texts are padded with zeros. Free space has 32-bit fields in the record
 * and, for larger counts, an extension block kept beside it in the identity state.
 */
#include "autorun/autorun_record.h"

#include "autorun/space_extension.h"
#include "core/run.h"
#include "identity/identity_state.h"
#include "identity/state_record.h"
#include "status/status_state.h"

#include <algorithm>
#include <cstring>

namespace qor::autorun {

namespace {

namespace rec = identity::staterec;

using Record = std::array<std::uint8_t, identity::StateRecordSize>;

// Goes from the highest byte down, so the bytes 34 12 (hex) with width 2 give 0x1234. The width
// must be at most 4, and the offset is not checked against the record size.
std::uint32_t readLittle(const Record& record, std::size_t offset, int width) {
    std::uint32_t value = 0;
    for (int byte = width - 1; byte >= 0; --byte) value = value << 8 | record[offset + static_cast<std::size_t>(byte)];
    return value;
}

// Bytes of the value above the width are dropped: 0x12345 with width 2 is stored as 45 23.
void writeLittle(Record& record, std::size_t offset, int width, std::uint32_t value) {
    for (int byte = 0; byte < width; ++byte)
        record[offset + static_cast<std::size_t>(byte)] = static_cast<std::uint8_t>(value >> (8 * byte));
}

std::string readText(const Record& record, rec::Field field) {
    const auto* start = record.data() + field.offset;
    // Stops at the first zero byte or at the end of the field, so a text that fills its field
    // without a NUL is still read whole.
    return std::string(start, std::find(start, start + field.width, 0));
}

// The text cut to fit with its NUL (or to the whole width when `terminated` is false), the
// rest of the field zero.
void writeText(Record& record, std::size_t offset, std::size_t width, const std::string& text, bool terminated = true) {
    // Clearing first removes the rest of a longer earlier text and supplies the NUL. A terminated
    // field needs a width of at least 1, or width - 1 would wrap.
    std::fill_n(record.begin() + offset, width, 0);
    std::copy_n(text.begin(), std::min(text.size(), terminated ? width - 1 : width), record.begin() + offset);
}

// Copies N bytes but clears field.width bytes, so N must not exceed the field's width.
template <std::size_t N>
void writeBytes(Record& record, rec::Field field, const std::array<std::uint8_t, N>& bytes, bool present) {
    if (present)
        std::copy(bytes.begin(), bytes.end(), record.begin() + field.offset);
    else
        std::fill_n(record.begin() + field.offset, field.width, 0);
}

// OS version, local drives, remote drives and processor in 30 bytes each, then the first
// 15 bytes of the bus type.
void writeMainTexts(Record& record, const status::StatusState& st) {
    constexpr std::size_t kTextWidth = 30;
    constexpr std::size_t kBusWidth = 15;
    // Texts this run did not work out are written as empty, so those of an earlier run do not stay
    // in the record.
    const bool computed = st.mainTextsComputed;
    const std::string texts[] = {computed ? st.osVersion : "", st.driveListsBuilt ? st.localDrives : "",
                                 st.driveListsBuilt ? st.remoteDrives : "", computed ? st.processor : ""};
    std::size_t offset = rec::Main.offset;
    for (const std::string& text : texts) {
        writeText(record, offset, kTextWidth, text);
        offset += kTextWidth;
    }
    // Written without a NUL: a bus type of 15 or more characters fills all 15 bytes.
    writeText(record, offset, kBusWidth, computed ? st.busType : "", false);
}

}  // namespace

SavedAutorun savedAutorun(const Run& run) {
    const auto& id = identity::state(run);
    const Record& record = id.stateRecord;
    SavedAutorun saved;
    saved.dateText = readText(record, rec::DateText);
    saved.dayNumber = readLittle(record, rec::DayNumber.offset, 4);
    saved.idsSaved = readLittle(record, rec::IdsSavedFlag.offset, 2) != 0;
    std::array<std::uint32_t, DrivePositions> counts32{};
    for (std::size_t p = 0; p < DrivePositions; ++p) {
        saved.rootDirectories[p] = static_cast<std::uint16_t>(readLittle(record, rec::RootDirCounts.offset + 2 * p, 2));
        counts32[p] = readLittle(record, rec::FreeSpace.offset + 4 * p, 4);
        saved.freeBytes[p] = counts32[p];
    }
    // Without a decoded block the 32-bit counts stay and fullFreeBytes remains false, which makes
    // the space test compare at 32 bits.
    if (auto full = decodeSpaceExtension(id.stateExtension, counts32)) {
        saved.freeBytes = *full;
        saved.fullFreeBytes = true;
    }
    std::copy_n(record.begin() + rec::Cmos.offset, saved.cmos.size(), saved.cmos.begin());
    std::copy_n(record.begin() + rec::EquipmentValues.offset, saved.equipment.size(), saved.equipment.begin());
    return saved;
}

void fillAutorunRecord(Run& run) {
    auto& id = identity::state(run);
    const AutorunState& autorun = state(run);
    const status::StatusState& st = status::state(run);
    Record& record = id.stateRecord;
    writeLittle(record, rec::DayNumber.offset, 4, autorun.todayDayNumber);
    // The weekday is empty when the decision never reached the weekday lookup; the field is then
    // all zeros.
    writeText(record, rec::Weekday.offset, rec::Weekday.width, autorun.weekday);
    writeText(record, rec::DateText.offset, rec::DateText.width, autorun.todayDate);
    // While this flag is set, the IDs test decides to run; clearing it keeps one ID save from
    // triggering every later AUTO.
    writeLittle(record, rec::IdsSavedFlag.offset, 2, 0);
    writeBytes(record, rec::Cmos, st.cmos, st.cmosFilled);
    writeBytes(record, rec::EquipmentValues, st.equipment, st.equipmentRead);
    writeMainTexts(record, st);
    for (std::size_t p = 0; p < DrivePositions; ++p) {
        writeLittle(record, rec::RootDirCounts.offset + 2 * p, 2, autorun.current.rootDirectories[p]);
        writeLittle(record, rec::FreeSpace.offset + 4 * p, 4, saturated32(autorun.current.freeBytes[p]));
    }
    // The block follows the record only when a drive has more free space than the record's
    // 32-bit fields hold; otherwise the file is the record alone, as every reader expects.
    const auto& free = autorun.current.freeBytes;
    // A drive with 5,000,000,000 bytes free differs from its saturated count of 4,294,967,295 and
    // calls for the block; one with exactly 4,294,967,295 does not.
    const bool beyond32 =
        std::any_of(free.begin(), free.end(), [](std::uint64_t bytes) { return bytes != saturated32(bytes); });
    // The empty vector also drops a block read with the old record.
    id.stateExtension = beyond32 ? encodeSpaceExtension(free) : std::vector<std::uint8_t>{};
}

}  // namespace qor::autorun

/*
 * Answers questions about drives and ports from the BIOS equipment word and the DOS services. The
 * equipment values and both drive lists are kept in the run's state after the first request, so
 * later changes to the drives do not show. Asking for either list builds both, using the equipment
 * values for the floppies and isDriveRemote to sort the rest.
 */
#include "status/drives.h"

#include "status/status_state.h"
#include "core/messages.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "status/guarded_call.h"

#include <cctype>

namespace qor::status {

namespace {

constexpr std::size_t MaxLetters = 29;

void appendLetter(std::string& list, char letter) {
    if (list.size() < MaxLetters && list.find(letter) == std::string::npos) list.push_back(letter);
}

void buildDriveLists(Run& run) {
    auto& st = state(run);
    if (st.driveListsBuilt) return;
    st.driveListsBuilt = true;
    int floppies = equipmentValues(run)[4];
    // Only A and B can come from the floppy count, even when it is 3 or 4.
    for (int i = 0; i < floppies && i < 2; ++i) appendLetter(st.localDrives, static_cast<char>('A' + i));
    for (int number = 3; number <= 26; ++number) {
        char letter = static_cast<char>('A' + number - 1);
        // A letter whose free space cannot be read goes into neither list.
        if (!run.machine.files().freeSpace(letter)) continue;
        appendLetter(isDriveRemote(run, number) ? st.remoteDrives : st.localDrives, letter);
    }
}

}  // namespace

const std::array<std::uint8_t, 5>& equipmentValues(Run& run) {
    auto& st = state(run);
    if (!st.equipmentRead) {
        st.equipmentRead = true;
        std::uint16_t word = run.machine.bios().equipmentWord();
        st.equipment[0] = 0;
        st.equipment[1] = (word >> 1) & 0x01;
        st.equipment[2] = static_cast<std::uint8_t>((word >> 14) & 0x03);
        st.equipment[3] = (word >> 9) & 0x07;
        // Bits 6-7 count the floppies beyond the first when bit 0 says there are any.
        st.equipment[4] = (word & 0x01) ? static_cast<std::uint8_t>(((word >> 6) & 0x03) + 1) : 0;
    }
    return st.equipment;
}

bool verifyOn(Run& run) { return run.machine.dos().verifyFlag(); }

const std::string& localDriveLetters(Run& run) {
    buildDriveLists(run);
    return state(run).localDrives;
}

const std::string& remoteDriveLetters(Run& run) {
    buildDriveLists(run);
    return state(run).remoteDrives;
}

bool isDriveRemote(Run& run, int driveNumber) {
    if (driveNumber < 0 || driveNumber > 26) {
        core::report(run, msg::InvalidParameter, "dos_is_drive_remote", std::to_string(driveNumber));
        return false;
    }
    char letter = driveNumber == 0 ? run.machine.files().currentDrive() : static_cast<char>('A' + driveNumber - 1);
    bool remote = false;
    platform::Registers regs;
    regs.bx = static_cast<std::uint16_t>(driveNumber);
    // A skipped call counts as local. Otherwise the answer comes from the captured variable, and
    // dx receives it as a register value too.
    bool skipped = guardedCall(run, Service::IoctlRemote, regs, [&](platform::Registers& r) {
        remote = run.machine.files().isRemote(letter).value_or(false);
        r.dx = remote ? 0x1000 : 0;
    });
    return !skipped && remote;
}

bool isDriveRemovable(Run& run, char letter) {
    // A drive that gives no answer counts as not removable.
    return run.machine.files().isRemovable(core::upperLetter(letter)).value_or(false);
}

}  // namespace qor::status

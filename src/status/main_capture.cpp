// MAI: date and time, equipment counts, PC model, verify flag, drives, OS version, BIOS
// date, processor, bus and the machine's network name.
#include "status/status_state.h"
#include "core/option_table.h"
#include "core/run.h"
#include "status/captures.h"
#include "status/dos_version.h"
#include "status/drives.h"
#include "status/machine_id.h"
#include "status/status_items.h"
#include "status/status_output.h"

namespace qor::status {

namespace {

constexpr std::size_t machineNameLength = 15;  // DOS machine names are 15 characters

void addDateAndTime(Run& run) {
    auto now = run.machine.dos().now();
    // Only the last two digits of the year are kept: 1995 gives "95" and 2005 gives "05".
    addTextItem(run, item::Date, format("%02d/%02d/%02d", now.month, now.day, now.year % 100));
    addTextItem(run, item::Time, format("%02d:%02d:%02d", now.hour, now.minute, now.second));
}

void addEquipment(Run& run) {
    const auto& equipment = equipmentValues(run);
    addNumberItem(run, item::VideoAdapter, 0);
    // Element 1 is used as a yes or no; elements 2 to 4 are reported as counts.
    addTextItem(run, item::Coprocessor, equipment[1] ? "YES" : "NO");
    addNumberItem(run, item::PrinterPorts, equipment[2]);
    addNumberItem(run, item::SerialPorts, equipment[3]);
    addNumberItem(run, item::FloppyDrives, equipment[4]);
}

void addModel(Run& run) {
    int code = modelCode(run);
    // Code 0 means there is no configuration table, so neither the code nor the name is reported.
    if (code == 0) return;
    addTextItem(run, item::PcModelCode, format("%04X", static_cast<unsigned>(code)));
    addTextItem(run, item::PcModelName, modelName(run));
}

void computeMainTexts(Run& run) {
    auto& st = state(run);
    // The texts are worked out once and kept in the status state; a later capture reuses them.
    if (st.mainTextsComputed) return;
    st.mainTextsComputed = true;
    localDriveLetters(run);
    st.osVersion = osVersionText(run);
    st.processor = processorText(run);
    st.busType = busType(run);
}

// The DOS machine name, trailing blanks removed; empty under SKIPLAN or when DOS has none.
std::string machineName(Run& run) {
    // Returns before DOS is asked for the name at all.
    if (core::optionGiven(run, opt::SKIPLAN)) return {};
    const auto name = run.machine.dos().machineName();
    if (!name) return {};
    // The cut comes before the trim, so a name padded with blanks beyond 15 characters still loses
    // those left inside the cut. A name of blanks alone ends up empty.
    std::string text = name->substr(0, machineNameLength);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

void addMachineName(Run& run) {
    const std::string name = machineName(run);
    // The empty test guards front(). A name that starts with a blank is not reported, as only
    // trailing blanks were removed.
    if (!name.empty() && name.front() != ' ') addTextItem(run, item::MachineName, name);
}

}  // namespace

bool captureMain(Run& run) {
    addDateAndTime(run);
    addEquipment(run);
    addModel(run);
    // The item is added only while verify is on; its absence stands for off.
    if (verifyOn(run)) addNumberItem(run, item::DosVerifyFlag, 1);
    // Must run before the OS version, processor and bus items below, which read the texts it
    // stores in the state.
    computeMainTexts(run);
    addTextItem(run, item::LocalDrives, localDriveLetters(run));
    // Remote drives get an item only when there are some, whereas the local drives item is added
    // regardless.
    if (!remoteDriveLetters(run).empty()) addTextItem(run, item::RemoteDrives, remoteDriveLetters(run));
    addTextItem(run, item::OsVersion, state(run).osVersion);
    addTextItem(run, item::BiosDate, biosDate(run));
    if (!state(run).processor.empty()) addTextItem(run, item::Processor, state(run).processor);
    if (!state(run).busType.empty()) addTextItem(run, item::BusType, state(run).busType);
    addMachineName(run);
    return true;
}

}  // namespace qor::status

/*
 * Answers BIOS, port and form calls for a simulated PC: the profile's value comes first, then
 * either a fixed value for a bare machine or the service behind it. Profile values are looked up
 * on each call and nothing is cached here; the state that moves is the position in the profile's
 * key list. Form filling reads through the same readKey as direct key reads, so both use up one
 * list in order.
 */
#include "platform/sim/profile_services.h"

#include "platform/form_editor.h"

namespace qor::platform::sim {

namespace {

constexpr std::uint32_t bareBaseMemoryKB = 640;

// The [bios] value that `get` picks, when the profile has it.
template <class T, class Get>
std::optional<T> biosValue(const MachineProfile& profile, Get get) {
    // A missing section and a missing key both end as none. The test is on the optional, not the
    // number, so a profile value of 0 still counts as an answer.
    if (profile.bios) {
        const auto& value = get(*profile.bios);
        if (value) return *value;
    }
    return std::nullopt;
}

}  // namespace

// ---- BIOS

int ProfileBios::readKey() {
    breaks_.pollBreak();
    // The position only moves forward. With two keys listed, the third call goes to the inner
    // keyboard, on a bare machine too.
    if (profile_.keyboard && nextKey_ < profile_.keyboard->size()) return (*profile_.keyboard)[nextKey_++];
    return inner().readKey();
}

std::uint16_t ProfileBios::equipmentWord() {
    if (auto v = biosValue<std::uint16_t>(profile_, [](const BiosProfile& b) { return b.equipment; })) return *v;
    return bare(profile_) ? 0 : inner().equipmentWord();
}

std::uint32_t ProfileBios::baseMemoryKB() {
    if (auto v = biosValue<std::uint32_t>(profile_, [](const BiosProfile& b) { return b.baseMemory; })) return *v;
    return bare(profile_) ? bareBaseMemoryKB : inner().baseMemoryKB();
}

std::uint64_t ProfileBios::extendedMemoryKB() {
    if (auto v = biosValue<std::uint64_t>(profile_, [](const BiosProfile& b) { return b.extendedMemory; })) return *v;
    return bare(profile_) ? 0 : inner().extendedMemoryKB();
}

std::optional<ConfigTable> ProfileBios::configTable() {
    std::optional<ConfigTable> table = bare(profile_) ? std::nullopt : inner().configTable();
    if (!profile_.bios) return table;
    const BiosProfile& b = *profile_.bios;
    if (b.model) {
        // A model alone is enough to create a table on a machine that has none.
        if (!table) table = ConfigTable{};
        table->model = *b.model;
    }
    // Submodel, revision and feature1 only amend an existing table: a bare profile that gives a
    // submodel but no model still answers none.
    if (!table) return std::nullopt;
    if (b.submodel) table->submodel = *b.submodel;
    if (b.revision) table->revision = *b.revision;
    if (b.feature1) table->feature1 = *b.feature1;
    return table;
}

std::optional<DisplayCombination> ProfileBios::displayCombination() {
    if (auto v = biosValue<DisplayCombination>(profile_, [](const BiosProfile& b) { return b.display; })) return *v;
    return bare(profile_) ? std::nullopt : inner().displayCombination();
}

std::array<std::uint8_t, 8> ProfileBios::biosDateBytes() {
    using Bytes = std::array<std::uint8_t, 8>;
    if (auto v = biosValue<Bytes>(profile_, [](const BiosProfile& b) { return b.date; })) return *v;
    return bare(profile_) ? Bytes{} : inner().biosDateBytes();
}

int ProfileBios::processorClass() {
    if (auto v = biosValue<int>(profile_, [](const BiosProfile& b) { return b.processor; })) return *v;
    return bare(profile_) ? 0 : inner().processorClass();
}

// ---- ports

std::optional<std::uint8_t> ProfilePorts::readCmos(std::uint8_t address) {
    if (!profile_.cmos) return bare(profile_) ? std::nullopt : inner().readCmos(address);
    const auto listed = profile_.cmos->find(address);
    if (listed != profile_.cmos->end()) return listed->second;
    const auto fromHost = bare(profile_) ? std::nullopt : inner().readCmos(address);
    // Once the profile lists any CMOS section, an address found nowhere reads as 0; without the
    // section, a bare machine answers none instead.
    return fromHost.value_or(0);
}

std::array<std::uint16_t, 8> ProfilePorts::posIds() {
    if (profile_.mcaSlots) return *profile_.mcaSlots;
    return inner().posIds();
}

std::uint8_t ProfilePorts::eisaProbe() {
    if (auto v = biosValue<std::uint8_t>(profile_, [](const BiosProfile& b) { return b.eisa; })) return *v;
    return inner().eisaProbe();
}

// ---- the form, filled from the profile's keys

FormResult ProfileConsole::runForm(Form& form) {
    pollBreak();
    if (!profile_.keyboard) return inner().runForm(form);
    return fillFormFromKeys(form, [this] { return keys_.readKey(); });
}

}  // namespace qor::platform::sim

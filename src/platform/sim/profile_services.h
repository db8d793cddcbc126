// The services of a simulated PC, each over the host's service of the same kind: what the
// profile lists is the answer; what it leaves out is the host's (base = host) or absent
// (base = bare). Each states only the answers the profile changes; the rest go to the host.
#pragma once

#include "platform/forwarding_machine.h"
#include "platform/sim/machine_profile.h"

#include <cstddef>

namespace qor::platform::sim {

// base = bare: what the profile leaves out is absent rather than the host's.
inline bool bare(const MachineProfile& profile) { return !profile.baseHost; }

// DOS: version, verify flag, machine name and clock from [dos] and [clock]; the environment
// is always the host's.
class ProfileDos final : public ForwardingDos {
public:
    ProfileDos(const MachineProfile& profile, DosSystem& host) : ForwardingDos(host), profile_(profile) {}
    DosVersion dosVersion() override;
    std::optional<std::string> osVersionText() override;
    bool verifyFlag() override;
    std::optional<std::string> machineName() override;
    DateTime now() override;

private:
    const MachineProfile& profile_;
};

// BIOS: [bios] values, and the keys of [keyboard] before the host keyboard; the teletype is
// the host's.
class ProfileBios final : public ForwardingBios {
public:
    ProfileBios(const MachineProfile& profile, Bios& host, Console& breaks)
        : ForwardingBios(host), profile_(profile), breaks_(breaks) {}
    int readKey() override;
    std::uint16_t equipmentWord() override;
    std::uint32_t baseMemoryKB() override;
    std::uint64_t extendedMemoryKB() override;
    std::optional<ConfigTable> configTable() override;
    std::optional<DisplayCombination> displayCombination() override;
    std::array<std::uint8_t, 8> biosDateBytes() override;
    int processorClass() override;

private:
    const MachineProfile& profile_;
    Console& breaks_;
    std::size_t nextKey_ = 0;
};

// Ports: [cmos], [mca] and the EISA probe of [bios].
class ProfilePorts final : public ForwardingPorts {
public:
    ProfilePorts(const MachineProfile& profile, Ports& host) : ForwardingPorts(host), profile_(profile) {}
    std::optional<std::uint8_t> readCmos(std::uint8_t address) override;
    std::array<std::uint16_t, 8> posIds() override;
    std::uint8_t eisaProbe() override;

private:
    const MachineProfile& profile_;
};

// Resident drivers: [multiplex], [ems], [mouse], [netware], [vines].
class ProfileDrivers final : public ForwardingDrivers {
public:
    ProfileDrivers(const MachineProfile& profile, ResidentDrivers& host) : ForwardingDrivers(host), profile_(profile) {}
    Registers multiplex(const Registers& in) override;
    std::optional<EmsInfo> ems() override;
    std::optional<MouseInfo> mouse() override;
    std::optional<NetWareInfo> netware() override;
    std::optional<std::uint32_t> vinesVersion() override;

private:
    const MachineProfile& profile_;
};

// LAN Manager from [lanman], the emulator from [hllapi].
class ProfileLan final : public ForwardingLan {
public:
    ProfileLan(const MachineProfile& profile, LanServices& host) : ForwardingLan(host), profile_(profile) {}
    LanmanWorkstation netWkstaGetInfo(std::uint32_t bufferLength) override;
    LanmanDisks netServerDiskEnum(const std::string& server, std::span<std::uint8_t> buffer) override;
    std::vector<std::string> lanmanServers() override;
    std::optional<std::string> lanmanShareRoot(const std::string& server) override;
    int hllapi(int function, std::string& data, int& length) override;

private:
    const MachineProfile& profile_;
};

// The screen is the host's; with [keyboard] keys the form is filled from them instead.
class ProfileConsole final : public ForwardingConsole {
public:
    ProfileConsole(const MachineProfile& profile, Console& host, Bios& keys)
        : ForwardingConsole(host), profile_(profile), keys_(keys) {}
    FormResult runForm(Form& form) override;

private:
    const MachineProfile& profile_;
    Bios& keys_;
};

}  // namespace qor::platform::sim

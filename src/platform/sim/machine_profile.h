// A machine profile: the simulated PC an INI file describes. Every answer is optional; an
// empty one is taken from the host (base = host) or means the service is absent (base = bare).
#pragma once

#include "platform/machine.h"
#include "platform/sim/host_profile.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform::sim {

struct ClockProfile {
    std::optional<DateTime> fixed;  // none: the host clock
};

struct DosProfile {
    std::optional<DosVersion> version;
    std::optional<bool> verify;
    std::optional<std::string> machineName;
    std::optional<std::string> current;  // "C:\WORK"
};

struct BiosProfile {
    std::optional<std::uint8_t> model, submodel, revision, feature1;
    std::optional<std::array<std::uint8_t, 8>> date;
    std::optional<std::uint16_t> equipment;
    std::optional<std::uint32_t> baseMemory;
    std::optional<std::uint64_t> extendedMemory;
    std::optional<DisplayCombination> display;
    std::optional<int> processor;
    std::optional<std::uint8_t> eisa;
};

// One register assignment of a multiplex answer: "AL=FF".
struct RegisterSet {
    char reg = 'A';   // A, B, C, D
    char part = 'X';  // X (whole), L, H
    std::uint16_t value = 0;
};

struct LanmanProfile {
    std::optional<int> status;
    std::optional<std::string> root;
    std::map<std::string, std::string> fields;  // level-1 field -> value
    std::optional<std::vector<std::string>> servers;
    std::map<std::string, std::vector<std::string>> disks;  // server (upper case) -> "A:" ...
    std::map<std::string, std::string> shares;              // server (upper case) -> host dir
    // A server's own answers to NetServerDiskEnum, for servers that answer oddly:
    std::map<std::string, int> serverStatus;       // status.NAME: the status it answers
    std::map<std::string, std::uint32_t> needed;   // need.NAME: bytes its answer needs
    std::map<std::string, std::uint32_t> claimed;  // entries.NAME: entries read it claims
};

struct MachineProfile {
    std::string path;      // the profile file
    bool baseHost = true;  // base = host (the default) or bare

    std::optional<ClockProfile> clock;
    std::optional<DosProfile> dos;
    std::optional<std::vector<DriveMapping>> drives;
    std::optional<BiosProfile> bios;
    std::optional<std::map<std::uint8_t, std::uint8_t>> cmos;
    std::optional<std::array<std::uint16_t, 8>> mcaSlots;
    std::optional<EmsInfo> ems;
    std::optional<MouseInfo> mouse;
    std::optional<std::map<std::uint16_t, std::vector<RegisterSet>>> multiplex;
    std::optional<NetWareInfo> netware;
    std::optional<std::uint32_t> vines;
    std::optional<LanmanProfile> lanman;
    std::optional<std::map<int, int>> hllapi;
    std::optional<std::vector<int>> keyboard;
    std::optional<HostProfile> host;
};

// Parses profile text. `fileName` names the file in messages; relative host paths are taken
// relative to `folder`. Throws ProfileError.
MachineProfile parseMachineProfile(const std::string& text, const std::string& fileName, const std::string& folder);
// Reads and parses the profile file. Throws ProfileError (also when it cannot be read).
MachineProfile readMachineProfile(const std::string& path);

// The keys of a [keyboard] keys value: escapes \t \r \e \\ and \xHH. None when malformed.
std::optional<std::vector<int>> decodeKeys(const std::string& text);

}  // namespace qor::platform::sim

// The machine the program inventories. Every service the program asks of DOS, the BIOS,
// ports and resident drivers is a method here; nothing outside src/platform/ talks to Linux.
// Two machines implement it: this Linux host (platform/host) and a simulated PC read from
// a machine profile (platform/sim, chosen by the environment variable QORMACHINE).
#pragma once

#include "platform/dos_files.h"
#include "platform/file.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qor::platform {

struct DosVersion {
    int major = 0;
    int minor = 0;  // as DOS returns it: 6.20 is major 6, minor 20
};

struct DateTime {
    int year = 1980, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int weekday = 0;  // 0 = Sunday
};

struct ConfigTable {  // BIOS get system configuration (int 15h, AH = C0h)
    std::uint8_t model = 0;
    std::uint8_t submodel = 0;
    std::uint8_t revision = 0;
    std::uint8_t feature1 = 0;  // bit 1 Micro Channel, bit 2 extended BIOS data area
};

struct DisplayCombination {  // int 10h, AX = 1A00h
    std::uint8_t active = 0;
    std::uint8_t inactive = 0;
};

struct Registers {  // general registers in and out of a software interrupt
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    std::uint8_t al() const { return static_cast<std::uint8_t>(ax & 0xFF); }
    std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
};

struct EmsInfo {               // expanded memory manager (int 67h)
    std::uint8_t version = 0;  // BCD: 40h is 4.0
    std::uint16_t frameSegment = 0;
    std::uint32_t totalPages = 0;
    std::uint32_t freePages = 0;
};

struct MouseInfo {  // mouse driver (int 33h, AX = 24h)
    int major = 0, minor = 0;
    int type = 0;  // 1 bus, 2 serial, 3 InPort, 4 PS/2, 5 HP
    int irq = 0;
};

struct NetWareInfo {  // NetWare shell
    int major = 0, minor = 0;
    int connection = 0;
    std::string login;
    std::array<std::uint8_t, 4> network{};
    std::array<std::uint8_t, 6> node{};
};

// LAN Manager status codes the machines answer themselves.
namespace lanman {
inline constexpr int Success = 0;
inline constexpr int PathNotFound = 53;
inline constexpr int MoreData = 234;
inline constexpr int BufferTooSmall = 2123;
inline constexpr int WorkstationNotStarted = 2138;
}  // namespace lanman

struct LanmanWorkstation {                       // NetWkstaGetInfo, level 1
    int status = lanman::WorkstationNotStarted;  // 0; 2123: the buffer is too small
    std::uint32_t totalAvailable = 0;            // bytes the level-1 information needs
    std::string root;                            // filled only when status is 0
    std::map<std::string, std::string> fields;   // level-1 field name (lower case) -> value text
};

struct LanmanDisks {                             // NetServerDiskEnum, level 0
    int status = lanman::WorkstationNotStarted;  // 0; 234: more entries than the buffer holds
    std::uint32_t entriesRead = 0;               // as the server claims them
    std::uint32_t entriesAvailable = 0;
};

struct CommandResult {
    bool started = false;
    int exitCode = 0;
    int spawnError = 0;  // errno-style when not started (2, 7, 8, 12, 22)
};

namespace key {
inline constexpr int Escape = 0x1B;
inline constexpr int Enter = 0x0D;
inline constexpr int Tab = 0x09;
inline constexpr int CtrlW = 0x17;
inline constexpr int F10 = 0x4400;  // extended keys: scan code << 8
inline constexpr int Up = 0x4800;
inline constexpr int Down = 0x5000;
inline constexpr int Left = 0x4B00;
inline constexpr int Right = 0x4D00;
inline constexpr int ShiftTab = 0x0F00;
inline constexpr int Backspace = 0x08;
}  // namespace key

// One entry field of a text-screen form.
struct FormField {
    int row = 0, column = 0;  // within the 80 x 25 window, 0-based
    int width = 1;            // display width and length limit
    int maxLength = 0;        // length limit when longer than the display width (0: width);
                              // the text scrolls inside its window
    bool upperCase = false;
    std::string value;  // in: initial text; out: what was typed
};

struct FormText {
    int row = 0, column = 0;
    std::string text;
};

struct Form {
    std::string title;
    std::vector<FormText> texts;
    std::vector<FormField> fields;
    // The keys that end the entry. Enter, when it is not one of them, moves to the next field
    // as TAB does.
    std::vector<int> endKeys = {key::Enter, key::Escape, key::CtrlW, key::F10};
};

struct FormResult {
    bool shown = false;  // false: no terminal, the form could not be shown
    int endKey = key::Escape;
    std::string message;  // why it was not shown
};

// A machine profile that does not parse: names the file, the line and what was expected.
class ProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HostFacts;     // platform/host_facts.h
class HostDefaults;  // platform/host_defaults.h

// The services of the machine, one interface each, grouped as the program uses them.

// DOS: the system services besides files and drives.
class DosSystem {
public:
    virtual ~DosSystem() = default;
    virtual DosVersion dosVersion() = 0;
    // The "OS version" text when the machine is not a DOS (the host reads its kernel:
    // "Linux  6.1"); none: built from the DOS version.
    virtual std::optional<std::string> osVersionText() = 0;
    virtual bool verifyFlag() = 0;
    virtual std::optional<std::string> machineName() = 0;  // none: DOS reports none
    virtual DateTime now() = 0;
    virtual std::optional<std::string> getEnv(const std::string& name) = 0;
    virtual std::vector<std::string> environment() = 0;  // "NAME=value", in order
    virtual void setEnv(const std::string& name, const std::string& value) = 0;
    // Heap check at debug checkpoints: none when the machine offers none.
    virtual std::optional<bool> heapCheck() = 0;
};

// BIOS services and data.
class Bios {
public:
    virtual ~Bios() = default;
    virtual void teletype(const std::string& text) = 0;  // character by character, unbuffered
    virtual int readKey() = 0;                           // waits; ESC when there is no keyboard
    virtual std::uint16_t equipmentWord() = 0;
    virtual std::uint32_t baseMemoryKB() = 0;
    virtual std::uint64_t extendedMemoryKB() = 0;
    virtual std::optional<ConfigTable> configTable() = 0;                // none: service missing
    virtual std::optional<DisplayCombination> displayCombination() = 0;  // none: unsupported
    virtual std::array<std::uint8_t, 8> biosDateBytes() = 0;             // the 8 bytes at F000:FFF5
    virtual int processorClass() = 0;                                    // 86, 286, 386, 486; 0 when not an x86
};

// Hardware ports.
class Ports {
public:
    virtual ~Ports() = default;
    virtual std::optional<std::uint8_t> readCmos(std::uint8_t address) = 0;  // none: no CMOS
    virtual std::array<std::uint16_t, 8> posIds() = 0;                       // Micro Channel slots; FFFFh empty
    virtual std::uint8_t eisaProbe() = 0;                                    // port C80h read back after writing FFh
};

// Resident drivers.
class ResidentDrivers {
public:
    virtual ~ResidentDrivers() = default;
    virtual Registers multiplex(const Registers& in) = 0;  // int 2Fh
    virtual std::optional<EmsInfo> ems() = 0;
    virtual std::optional<MouseInfo> mouse() = 0;
    virtual std::optional<NetWareInfo> netware() = 0;
    virtual std::optional<std::uint32_t> vinesVersion() = 0;
};

// LAN Manager and the HLLAPI of a terminal emulator.
class LanServices {
public:
    virtual ~LanServices() = default;
    // NetWkstaGetInfo at level 1 for the local workstation with a receive buffer of
    // `bufferLength` bytes (0: only the size needed is asked for).
    virtual LanmanWorkstation netWkstaGetInfo(std::uint32_t bufferLength) = 0;
    // NetServerDiskEnum at level 0 for \\SERVER: fills `buffer` with 3-byte entries, each a
    // drive letter, ":" and a zero byte, as many as fit.
    virtual LanmanDisks netServerDiskEnum(const std::string& server, std::span<std::uint8_t> buffer) = 0;
    virtual std::vector<std::string> lanmanServers() = 0;
    // The host directory behind a server's administrative shares \\SERVER\<d>$, one
    // subfolder per drive letter; none when the server's disks cannot be reached.
    virtual std::optional<std::string> lanmanShareRoot(const std::string& /*server*/) { return std::nullopt; }
    // HLLAPI: the emulator may change data and length; returns the return code (1: none).
    virtual int hllapi(int function, std::string& data, int& length) = 0;
};

enum class ConsoleStream { Output, Error };

// The screen: standard output and error, the terminal, the text-screen form and the user
// break.
class Console {
public:
    virtual ~Console() = default;
    // Everything the program shows goes through here, written at once (unbuffered, as DOS
    // writes a string).
    virtual void write(ConsoleStream stream, std::string_view text) = 0;
    void out(std::string_view text) { write(ConsoleStream::Output, text); }
    void err(std::string_view text) { write(ConsoleStream::Error, text); }

    virtual bool stdoutIsTerminal() = 0;
    virtual FormResult runForm(Form& form) = 0;

    // User break (SIGINT). The handler is called from pollBreak(), which every DOS and BIOS
    // service of the machines calls on entry, as DOS delivers a break at its next call.
    // Returns false when the break signal cannot be caught.
    virtual bool installBreakHandler(std::function<void()> handler) = 0;
    virtual void pollBreak() = 0;
};

// The command interpreter (COMSPEC, else /bin/sh with -c).
class CommandInterpreter {
public:
    virtual ~CommandInterpreter() = default;
    virtual CommandResult runCommand(const std::string& commandLine) = 0;
};

class Machine {
public:
    virtual ~Machine() = default;

    virtual DosFileSystem& files() = 0;  // DOS: files and drives
    virtual DosSystem& dos() = 0;
    virtual Bios& bios() = 0;
    virtual Ports& ports() = 0;
    virtual ResidentDrivers& drivers() = 0;
    virtual LanServices& lan() = 0;
    virtual Console& console() = 0;
    virtual CommandInterpreter& interpreter() = 0;
    virtual HostFacts& hostFacts() = 0;
    // What the Linux host puts in place of DOS defaults; a simulated PC keeps the DOS rules.
    virtual HostDefaults& hostDefaults();
};

// A machine that answers every service itself (the host and the profile machine).
class AllServicesMachine : public Machine,
                           public DosSystem,
                           public Bios,
                           public Ports,
                           public ResidentDrivers,
                           public LanServices,
                           public Console,
                           public CommandInterpreter {
public:
    DosSystem& dos() override { return *this; }
    Bios& bios() override { return *this; }
    Ports& ports() override { return *this; }
    ResidentDrivers& drivers() override { return *this; }
    LanServices& lan() override { return *this; }
    Console& console() override { return *this; }
    CommandInterpreter& interpreter() override { return *this; }
};

// The machine of this run: the profile named by QORMACHINE, else this host.
// Throws ProfileError when the profile does not parse.
std::unique_ptr<Machine> createMachine();
std::unique_ptr<Machine> createHostMachine();
std::unique_ptr<Machine> loadProfileMachine(const std::string& profilePath);

}  // namespace qor::platform

// This Linux box as the machine the program inventories.
#pragma once

#include "platform/break_signal.h"
#include "platform/host/host_facts_reader.h"
#include "platform/host_defaults.h"
#include "platform/machine.h"
#include "platform/terminal.h"

#include <memory>
#include <optional>
#include <vector>

namespace qor::platform::host {

// Construction probes nothing through the lazy members: files_, hostDefaults_, nvram_ and
// stdoutTerminal_ start empty and are filled by the first call that needs them. That check and
// fill takes no lock, so first calls must not overlap between threads.
class HostMachine : public AllServicesMachine {
public:
    HostMachine() = default;

    // The reference stays valid until the machine is destroyed, since files_ is never replaced
    // once built.
    DosFileSystem& files() override;
    DosVersion dosVersion() override;
    std::optional<std::string> osVersionText() override;
    bool verifyFlag() override;
    std::optional<std::string> machineName() override;
    DateTime now() override;
    std::optional<std::string> getEnv(const std::string& name) override;
    std::vector<std::string> environment() override;
    void setEnv(const std::string& name, const std::string& value) override;

    void teletype(const std::string& text) override;
    int readKey() override;
    std::uint16_t equipmentWord() override;
    std::uint32_t baseMemoryKB() override;
    std::uint64_t extendedMemoryKB() override;
    std::optional<ConfigTable> configTable() override;
    std::optional<DisplayCombination> displayCombination() override;
    std::array<std::uint8_t, 8> biosDateBytes() override;
    int processorClass() override;

    // Nothing when no CMOS bytes could be read, but zero for an address outside the bytes
    // obtained, such as 0 to 13. A caller cannot tell that zero from a stored one.
    std::optional<std::uint8_t> readCmos(std::uint8_t address) override;
    std::array<std::uint16_t, 8> posIds() override;
    std::uint8_t eisaProbe() override;

    Registers multiplex(const Registers& in) override;
    std::optional<EmsInfo> ems() override;
    std::optional<MouseInfo> mouse() override;
    std::optional<NetWareInfo> netware() override;
    std::optional<std::uint32_t> vinesVersion() override;
    LanmanWorkstation netWkstaGetInfo(std::uint32_t bufferLength) override;
    LanmanDisks netServerDiskEnum(const std::string& server, std::span<std::uint8_t> buffer) override;
    std::vector<std::string> lanmanServers() override;
    std::optional<std::string> lanmanShareRoot(const std::string& server) override;
    int hllapi(int function, std::string& data, int& length) override;

    CommandResult runCommand(const std::string& commandLine) override;

    void write(ConsoleStream stream, std::string_view text) override;
    bool stdoutIsTerminal() override;
    FormResult runForm(Form& form) override;
    std::optional<bool> heapCheck() override;

    bool installBreakHandler(std::function<void()> handler) override;
    void pollBreak() override;

    HostFacts& hostFacts() override { return hostFacts_; }
    HostDefaults& hostDefaults() override;

private:
    std::unique_ptr<DosFileSystem> files_;
    Terminal terminal_;
    BreakSignal break_;
    HostFactsReader hostFacts_;
    // Built from *files_ and declared after it, so it is destroyed first; keep this order.
    std::unique_ptr<LinuxHostDefaults> hostDefaults_;
    // A failed read is remembered too, as a filled outer optional holding an empty inner one, so
    // the device is not opened again.
    std::optional<std::optional<std::vector<std::uint8_t>>> nvram_;  // read once
    std::optional<bool> stdoutTerminal_;  // asked once: a run never changes its standard output
};

}  // namespace qor::platform::host

// A simulated PC: answers from a machine profile, the rest from this host (base = host) or
// nothing (base = bare). The terminal, environment, command interpreter and user break are
// always the host's; keys listed in the profile come before the host keyboard.
#pragma once

#include "platform/host/host_machine.h"
#include "platform/sim/machine_profile.h"
#include "platform/sim/profile_host_facts.h"

#include <cstddef>
#include <memory>

namespace qor::platform::sim {

class ProfileMachine : public AllServicesMachine {
public:
    explicit ProfileMachine(MachineProfile profile);
    ProfileMachine(const ProfileMachine&) = delete;  // its host facts refer to its own profile
    ProfileMachine& operator=(const ProfileMachine&) = delete;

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

    const MachineProfile& profile() const { return profile_; }

private:
    bool bare() const { return !profile_.baseHost; }
    template <class T, class Get>
    std::optional<T> biosValue(Get get);
    std::vector<DriveMapping> driveMappings();
    std::unique_ptr<DosFileSystem> makeFileSystem();

    MachineProfile profile_;
    host::HostMachine host_;
    std::unique_ptr<DosFileSystem> files_;
    std::size_t nextKey_ = 0;
    ProfileHostFacts hostFacts_;
};

}  // namespace qor::platform::sim

// Services that pass every call on to another machine's service. A machine that changes a
// few answers of another (the profile machine over the host, a test machine over a profile)
// derives from the forwarder of that service and overrides only those answers; `inner()` is
// the service it stands in front of.
#pragma once

#include "platform/machine.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qor::platform {

// Keeps a reference and no ownership, so the inner service must outlive the forwarder. Each method
// goes straight to the inner service, not through its siblings here: an override of getEnv does
// not change what environment() lists, so answers that belong together must be overridden
// together.
class ForwardingDos : public DosSystem {
public:
    explicit ForwardingDos(DosSystem& inner) : inner_(inner) {}
    DosVersion dosVersion() override { return inner_.dosVersion(); }
    std::optional<std::string> osVersionText() override { return inner_.osVersionText(); }
    bool verifyFlag() override { return inner_.verifyFlag(); }
    std::optional<std::string> machineName() override { return inner_.machineName(); }
    DateTime now() override { return inner_.now(); }
    std::optional<std::string> getEnv(const std::string& name) override { return inner_.getEnv(name); }
    std::vector<std::string> environment() override { return inner_.environment(); }
    // The write lands in the inner service. A machine that must keep its variables to itself has
    // to override this along with getEnv and environment.
    void setEnv(const std::string& name, const std::string& value) override { inner_.setEnv(name, value); }
    std::optional<bool> heapCheck() override { return inner_.heapCheck(); }

protected:
    // Const applies to the forwarder, not to the service it refers to, so const methods of a
    // derived class can still make calls that change the inner service.
    DosSystem& inner() const { return inner_; }

private:
    DosSystem& inner_;
};

// No answer is stored here: each call asks the inner service again, so what changes there shows
// here at once. That also holds for readKey, where each call asks for another key.
class ForwardingBios : public Bios {
public:
    explicit ForwardingBios(Bios& inner) : inner_(inner) {}
    void teletype(const std::string& text) override { inner_.teletype(text); }
    int readKey() override { return inner_.readKey(); }
    std::uint16_t equipmentWord() override { return inner_.equipmentWord(); }
    std::uint32_t baseMemoryKB() override { return inner_.baseMemoryKB(); }
    std::uint64_t extendedMemoryKB() override { return inner_.extendedMemoryKB(); }
    std::optional<ConfigTable> configTable() override { return inner_.configTable(); }
    std::optional<DisplayCombination> displayCombination() override { return inner_.displayCombination(); }
    std::array<std::uint8_t, 8> biosDateBytes() override { return inner_.biosDateBytes(); }
    int processorClass() override { return inner_.processorClass(); }

protected:
    Bios& inner() const { return inner_; }

private:
    Bios& inner_;
};

// An override can ask inner() for the real answer and change a part of it, for example one CMOS
// address, while it passes the other addresses on.
class ForwardingPorts : public Ports {
public:
    explicit ForwardingPorts(Ports& inner) : inner_(inner) {}
    std::optional<std::uint8_t> readCmos(std::uint8_t address) override { return inner_.readCmos(address); }
    std::array<std::uint16_t, 8> posIds() override { return inner_.posIds(); }
    std::uint8_t eisaProbe() override { return inner_.eisaProbe(); }

protected:
    Ports& inner() const { return inner_; }

private:
    Ports& inner_;
};

// A single multiplex method takes the registers of each request. An override that answers some
// requests must hand the rest to inner().multiplex, or the drivers behind it can no longer be
// reached.
class ForwardingDrivers : public ResidentDrivers {
public:
    explicit ForwardingDrivers(ResidentDrivers& inner) : inner_(inner) {}
    Registers multiplex(const Registers& in) override { return inner_.multiplex(in); }
    std::optional<EmsInfo> ems() override { return inner_.ems(); }
    std::optional<MouseInfo> mouse() override { return inner_.mouse(); }
    std::optional<NetWareInfo> netware() override { return inner_.netware(); }
    std::optional<std::uint32_t> vinesVersion() override { return inner_.vinesVersion(); }

protected:
    ResidentDrivers& inner() const { return inner_; }

private:
    ResidentDrivers& inner_;
};

class ForwardingLan : public LanServices {
public:
    explicit ForwardingLan(LanServices& inner) : inner_(inner) {}
    LanmanWorkstation netWkstaGetInfo(std::uint32_t bufferLength) override {
        return inner_.netWkstaGetInfo(bufferLength);
    }
    // The span is a view of the caller's memory. It is passed on without a copy, so bytes the
    // inner service writes land directly in the caller's buffer.
    LanmanDisks netServerDiskEnum(const std::string& server, std::span<std::uint8_t> buffer) override {
        return inner_.netServerDiskEnum(server, buffer);
    }
    std::vector<std::string> lanmanServers() override { return inner_.lanmanServers(); }
    std::optional<std::string> lanmanShareRoot(const std::string& server) override {
        return inner_.lanmanShareRoot(server);
    }
    // Both data and length go on as references, so changes made by the inner service reach the
    // caller. An override that passes in copies must copy the results back.
    int hllapi(int function, std::string& data, int& length) override { return inner_.hllapi(function, data, length); }

protected:
    LanServices& inner() const { return inner_; }

private:
    LanServices& inner_;
};

class ForwardingConsole : public Console {
public:
    explicit ForwardingConsole(Console& inner) : inner_(inner) {}
    void write(ConsoleStream stream, std::string_view text) override { inner_.write(stream, text); }
    bool stdoutIsTerminal() override { return inner_.stdoutIsTerminal(); }
    // The caller's own form is handed on, so edits made by the inner console show in it after the
    // return.
    FormResult runForm(Form& form) override { return inner_.runForm(form); }
    // The handler arrives by value and is moved on, which saves a second copy. It ends up with the
    // inner console, so pollBreak must reach that same console; override both or neither.
    bool installBreakHandler(std::function<void()> handler) override {
        return inner_.installBreakHandler(std::move(handler));
    }
    void pollBreak() override { inner_.pollBreak(); }

protected:
    Console& inner() const { return inner_; }

private:
    Console& inner_;
};

// The call carries only the command line, so the inner interpreter learns nothing here about other
// services that a derived machine has replaced.
class ForwardingInterpreter : public CommandInterpreter {
public:
    explicit ForwardingInterpreter(CommandInterpreter& inner) : inner_(inner) {}
    CommandResult runCommand(const std::string& commandLine) override { return inner_.runCommand(commandLine); }

protected:
    CommandInterpreter& inner() const { return inner_; }

private:
    CommandInterpreter& inner_;
};

// Every service of `inner`, host defaults included; a machine overrides the accessors of
// the services it changes.
class ForwardingMachine : public Machine {
public:
    // The inner machine must outlive this one and any service reference taken from it.
    explicit ForwardingMachine(Machine& inner) : inner_(inner) {}
    // The accessors return references, so a derived machine must keep its replacement service
    // alive, for instance as a member, and not build it inside the call. Without an override the
    // caller talks to the inner service directly, with no further step through this machine.
    DosFileSystem& files() override { return inner_.files(); }
    DosSystem& dos() override { return inner_.dos(); }
    Bios& bios() override { return inner_.bios(); }
    Ports& ports() override { return inner_.ports(); }
    ResidentDrivers& drivers() override { return inner_.drivers(); }
    LanServices& lan() override { return inner_.lan(); }
    Console& console() override { return inner_.console(); }
    CommandInterpreter& interpreter() override { return inner_.interpreter(); }
    HostFacts& hostFacts() override { return inner_.hostFacts(); }
    HostDefaults& hostDefaults() override { return inner_.hostDefaults(); }

protected:
    Machine& inner() const { return inner_; }

private:
    Machine& inner_;
};

}  // namespace qor::platform

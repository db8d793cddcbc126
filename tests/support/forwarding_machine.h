// Test machines that change one service of another machine and pass the rest through.
#pragma once

#include "platform/machine.h"

#include <string>
#include <utility>

namespace qortest {

using namespace qor::platform;

// Calls go to the wrapped object unless a subclass overrides them. Overrides are independent:
// replacing getEnv leaves environment listing the inner variables, so a test that changes a
// variable may need both. setEnv writes through and acts on the inner system itself.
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
    void setEnv(const std::string& name, const std::string& value) override { inner_.setEnv(name, value); }
    std::optional<bool> heapCheck() override { return inner_.heapCheck(); }

private:
    // Borrowed, not owned: the wrapped object must outlive this one.
    DosSystem& inner_;
};

// The inner object knows nothing of the wrapper. Overriding equipmentWord, for example, changes
// what callers of the wrapper get, but not what the inner object uses in its own methods.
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

private:
    Bios& inner_;
};

// runForm hands the whole form to the inner console, so an overridden write does not see what that
// console itself outputs while the form runs.
class ForwardingConsole : public Console {
public:
    explicit ForwardingConsole(Console& inner) : inner_(inner) {}
    void write(ConsoleStream stream, std::string_view text) override { inner_.write(stream, text); }
    bool stdoutIsTerminal() override { return inner_.stdoutIsTerminal(); }
    FormResult runForm(Form& form) override { return inner_.runForm(form); }
    // The handler is passed on and not kept here, so a subclass that wants to call it must store
    // it in its own override.
    bool installBreakHandler(std::function<void()> handler) override {
        return inner_.installBreakHandler(std::move(handler));
    }
    void pollBreak() override { inner_.pollBreak(); }

private:
    Console& inner_;
};

// Every service of `inner`; a test machine overrides the accessors of what it changes.
class ForwardingMachine : public Machine {
public:
    // To change one service, a subclass can hold a wrapper built on the same inner machine and
    // return it from the matching accessor, such as a ForwardingDos over inner.dos() returned by
    // dos(). Accessors return references, so that wrapper must live as long as callers use it.
    explicit ForwardingMachine(Machine& inner) : inner_(inner) {}
    DosFileSystem& files() override { return inner_.files(); }
    DosSystem& dos() override { return inner_.dos(); }
    Bios& bios() override { return inner_.bios(); }
    Ports& ports() override { return inner_.ports(); }
    ResidentDrivers& drivers() override { return inner_.drivers(); }
    LanServices& lan() override { return inner_.lan(); }
    Console& console() override { return inner_.console(); }
    CommandInterpreter& interpreter() override { return inner_.interpreter(); }
    HostFacts& hostFacts() override { return inner_.hostFacts(); }

private:
    Machine& inner_;
};

}  // namespace qortest

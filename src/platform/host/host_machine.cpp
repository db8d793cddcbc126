/*
 * Answers PC-style service calls on a Linux host, some from live probes or the C library, others
 * with fixed values or an empty result. The file system, host defaults, CMOS bytes and terminal
 * check are obtained on first use and then kept in the object. Calls that reach files, the
 * terminal, forms or child commands go through pollBreak first, and waits for a key or a form poll
 * again afterwards. hostDefaults builds on files(), which fixes the order in which those two come
 * into being.
 */
#include "platform/host/host_machine.h"

#include "platform/command_interpreter.h"
#include "platform/console_streams.h"
#include "platform/host/host_probes.h"
#include "platform/host/local_time.h"
#include "platform/screen_form.h"

#include <iostream>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

extern char** environ;

namespace qor::platform::host {

DosFileSystem& HostMachine::files() {
    pollBreak();
    if (!files_) {
        files_ = std::make_unique<DosFileSystem>(DosFileSystem::hostDrives(), DosFileSystem::kWorkingDirectory);
        // The callback captures this, so the machine must stay at the same address for as long as
        // files_ can call it.
        files_->setBreakPoll([this] { pollBreak(); });
        files_->setLongNames(true);
    }
    return *files_;
}

HostDefaults& HostMachine::hostDefaults() {
    if (!hostDefaults_) hostDefaults_ = std::make_unique<LinuxHostDefaults>(files());
    return *hostDefaults_;
}

DosVersion HostMachine::dosVersion() { return {6, 22}; }
// The host:: qualifier selects the free probe function; the bare name would find this member again
// and recurse without end.
std::optional<std::string> HostMachine::osVersionText() { return host::osVersionText(); }
bool HostMachine::verifyFlag() { return false; }
std::optional<std::string> HostMachine::machineName() { return host::machineName(); }

// A moment that cannot be converted yields a default DateTime, so callers get no separate sign of
// failure.
DateTime HostMachine::now() { return localDateTime(std::time(nullptr)).value_or(DateTime{}); }

std::optional<std::string> HostMachine::getEnv(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    // Copied at once, because a later setenv may invalidate the pointer that getenv returned.
    return std::string(value);
}

std::vector<std::string> HostMachine::environment() {
    std::vector<std::string> entries;
    for (char** e = environ; e && *e; ++e) entries.emplace_back(*e);
    return entries;
}

void HostMachine::setEnv(const std::string& name, const std::string& value) {
    // setenv rejects such names anyway; here they are dropped silently. An empty value is still
    // stored and does not remove the variable.
    if (name.empty() || name.find('=') != std::string::npos) return;
    ::setenv(name.c_str(), value.c_str(), 1);
}

void HostMachine::teletype(const std::string& text) {
    pollBreak();
    terminal_.teletype(text);
}

int HostMachine::readKey() {
    pollBreak();
    const int k = terminal_.readKey();
    pollBreak();  // a break that ended the wait, with the terminal already put back
    return k;
}

std::uint16_t HostMachine::equipmentWord() { return host::equipmentWord(); }
std::uint32_t HostMachine::baseMemoryKB() { return 640; }
std::uint64_t HostMachine::extendedMemoryKB() { return host::extendedMemoryKB(); }
std::optional<ConfigTable> HostMachine::configTable() { return ConfigTable{0xFC, 0x01, 0x00, 0x00}; }
std::optional<DisplayCombination> HostMachine::displayCombination() { return host::displayCombination(); }
std::array<std::uint8_t, 8> HostMachine::biosDateBytes() { return host::biosDateBytes(); }
int HostMachine::processorClass() { return host::processorClass(); }

std::optional<std::uint8_t> HostMachine::readCmos(std::uint8_t address) {
    if (!nvram_) nvram_ = nvramBytes();
    // The outer optional says whether reading was tried, the inner one whether it gave bytes. Only
    // the failed read answers with nothing.
    if (!*nvram_) return std::nullopt;
    const auto& bytes = **nvram_;
    // /dev/nvram starts at CMOS address 14; the clock registers below it are not in it
    if (address < 14 || static_cast<std::size_t>(address - 14) >= bytes.size()) return std::uint8_t{0};
    // The check above keeps the index in range: address 16 reads bytes[2].
    return bytes[address - 14];
}

std::array<std::uint16_t, 8> HostMachine::posIds() {
    std::array<std::uint16_t, 8> ids;
    ids.fill(0xFFFF);
    return ids;
}

std::uint8_t HostMachine::eisaProbe() { return 0xFF; }

Registers HostMachine::multiplex(const Registers& in) {
    Registers out = in;
    // Only the low byte is cleared and the rest returns as it came: AX 1687h becomes 1600h.
    out.ax &= 0xFF00;  // no resident extension answers: AL = 00
    return out;
}

std::optional<EmsInfo> HostMachine::ems() { return std::nullopt; }
std::optional<MouseInfo> HostMachine::mouse() { return std::nullopt; }
std::optional<NetWareInfo> HostMachine::netware() { return std::nullopt; }
std::optional<std::uint32_t> HostMachine::vinesVersion() { return std::nullopt; }
LanmanWorkstation HostMachine::netWkstaGetInfo(std::uint32_t) { return {}; }
LanmanDisks HostMachine::netServerDiskEnum(const std::string&, std::span<std::uint8_t>) { return {}; }
std::vector<std::string> HostMachine::lanmanServers() { return {}; }
std::optional<std::string> HostMachine::lanmanShareRoot(const std::string&) { return std::nullopt; }
int HostMachine::hllapi(int, std::string&, int&) { return 1; }

CommandResult HostMachine::runCommand(const std::string& commandLine) {
    pollBreak();
    // COMSPEC is looked up on each call, so a value changed through setEnv applies to the next
    // command.
    return runCommandLine(getEnv("COMSPEC"), commandLine);
}

void HostMachine::write(ConsoleStream stream, std::string_view text) { writeStandardStream(stream, text); }

bool HostMachine::stdoutIsTerminal() {
    if (!stdoutTerminal_) stdoutTerminal_ = isatty(STDOUT_FILENO) == 1;
    return *stdoutTerminal_;
}

FormResult HostMachine::runForm(Form& form) {
    pollBreak();
    FormResult result = runScreenForm(form);
    pollBreak();  // a break ends the form as abandoned (curses gives up its wait), then arrives
    return result;
}

std::optional<bool> HostMachine::heapCheck() { return std::nullopt; }

bool HostMachine::installBreakHandler(std::function<void()> handler) { return break_.install(std::move(handler)); }
void HostMachine::pollBreak() { break_.poll(); }

}  // namespace qor::platform::host

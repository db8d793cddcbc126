#include "platform/sim/profile_machine.h"

#include "platform/form_editor.h"
#include "platform/sim/profile_values.h"

#include <algorithm>

namespace qor::platform::sim {

namespace {

constexpr DosVersion bareDosVersion{6, 22};
constexpr std::uint32_t bareBaseMemoryKB = 640;
constexpr std::uint32_t workstationFixedPart = 100;  // the level-1 structure without its texts
constexpr std::size_t diskEntrySize = 3;              // "C:" and a zero byte

bool isTextField(const std::string& name) {
    return name == "computer" || name == "user" || name == "langroup" || name == "logon_server" ||
           name == "wrkheuristics" || name == "logon_domain" || name == "oth_domains";
}

std::uint16_t& registerOf(Registers& r, char reg) {
    switch (reg) {
    case 'B': return r.bx;
    case 'C': return r.cx;
    case 'D': return r.dx;
    default: return r.ax;
    }
}

void apply(Registers& r, const RegisterSet& set) {
    std::uint16_t& word = registerOf(r, set.reg);
    if (set.part == 'L') word = static_cast<std::uint16_t>((word & 0xFF00) | (set.value & 0xFF));
    else if (set.part == 'H') word = static_cast<std::uint16_t>((word & 0x00FF) | ((set.value & 0xFF) << 8));
    else word = set.value;
}

std::string serverKey(const std::string& server) {
    const auto start = server.find_first_not_of('\\');
    return upperAscii(start == std::string::npos ? std::string() : server.substr(start));
}

}  // namespace

ProfileMachine::ProfileMachine(MachineProfile profile)
    : profile_(std::move(profile)), hostFacts_(profile_.host, bare() ? nullptr : &host_.hostFacts()) {}

// ---- DOS

std::vector<DriveMapping> ProfileMachine::driveMappings() {
    std::vector<DriveMapping> drives = profile_.drives.value_or(std::vector<DriveMapping>{});
    if (bare()) return drives;
    for (const auto& hostDrive : DosFileSystem::hostDrives()) {
        const bool overridden = std::any_of(drives.begin(), drives.end(),
                                            [&](const DriveMapping& d) { return d.letter == hostDrive.letter; });
        if (!overridden) drives.push_back(hostDrive);
    }
    std::sort(drives.begin(), drives.end(), [](const auto& a, const auto& b) { return a.letter < b.letter; });
    return drives;
}

DosFileSystem& ProfileMachine::files() {
    pollBreak();
    if (!files_) {
        files_ = makeFileSystem();
        files_->setBreakPoll([this] { pollBreak(); });
        // \\SERVER\C$\... reaches the host folder the profile gives for the server
        if (profile_.lanman)
            for (const auto& [server, hostDirectory] : profile_.lanman->shares) files_->addServer(server, hostDirectory);
    }
    return *files_;
}

std::unique_ptr<DosFileSystem> ProfileMachine::makeFileSystem() {
    // without [dos] current, a host-based machine starts where the process stands, as the host does
    std::string current = profile_.dos && profile_.dos->current ? *profile_.dos->current : std::string();
    if (!bare() && current.empty()) current = DosFileSystem::kWorkingDirectory;
    return std::make_unique<DosFileSystem>(driveMappings(), current);
}

DosVersion ProfileMachine::dosVersion() {
    if (profile_.dos && profile_.dos->version) return *profile_.dos->version;
    return bare() ? bareDosVersion : host_.dosVersion();
}

std::optional<std::string> ProfileMachine::osVersionText() {
    if (bare() || (profile_.dos && profile_.dos->version)) return std::nullopt;
    return host_.osVersionText();
}

bool ProfileMachine::verifyFlag() {
    if (profile_.dos && profile_.dos->verify) return *profile_.dos->verify;
    return bare() ? false : host_.verifyFlag();
}

std::optional<std::string> ProfileMachine::machineName() {
    if (profile_.dos && profile_.dos->machineName) return profile_.dos->machineName;
    return bare() ? std::nullopt : host_.machineName();
}

DateTime ProfileMachine::now() {
    if (profile_.clock && profile_.clock->fixed) return *profile_.clock->fixed;
    return host_.now();
}

std::optional<std::string> ProfileMachine::getEnv(const std::string& name) { return host_.getEnv(name); }
std::vector<std::string> ProfileMachine::environment() { return host_.environment(); }
void ProfileMachine::setEnv(const std::string& name, const std::string& value) { host_.setEnv(name, value); }

// ---- BIOS

void ProfileMachine::teletype(const std::string& text) { host_.teletype(text); }

int ProfileMachine::readKey() {
    pollBreak();
    if (profile_.keyboard && nextKey_ < profile_.keyboard->size()) return (*profile_.keyboard)[nextKey_++];
    return host_.readKey();
}

template <class T, class Get>
std::optional<T> ProfileMachine::biosValue(Get get) {
    if (profile_.bios) {
        const auto& value = get(*profile_.bios);
        if (value) return *value;
    }
    return std::nullopt;
}

std::uint16_t ProfileMachine::equipmentWord() {
    if (auto v = biosValue<std::uint16_t>([](const BiosProfile& b) { return b.equipment; })) return *v;
    return bare() ? 0 : host_.equipmentWord();
}

std::uint32_t ProfileMachine::baseMemoryKB() {
    if (auto v = biosValue<std::uint32_t>([](const BiosProfile& b) { return b.baseMemory; })) return *v;
    return bare() ? bareBaseMemoryKB : host_.baseMemoryKB();
}

std::uint64_t ProfileMachine::extendedMemoryKB() {
    if (auto v = biosValue<std::uint64_t>([](const BiosProfile& b) { return b.extendedMemory; })) return *v;
    return bare() ? 0 : host_.extendedMemoryKB();
}

std::optional<ConfigTable> ProfileMachine::configTable() {
    std::optional<ConfigTable> table = bare() ? std::nullopt : host_.configTable();
    if (!profile_.bios) return table;
    const BiosProfile& b = *profile_.bios;
    if (b.model) {
        if (!table) table = ConfigTable{};
        table->model = *b.model;
    }
    if (!table) return std::nullopt;
    if (b.submodel) table->submodel = *b.submodel;
    if (b.revision) table->revision = *b.revision;
    if (b.feature1) table->feature1 = *b.feature1;
    return table;
}

std::optional<DisplayCombination> ProfileMachine::displayCombination() {
    if (auto v = biosValue<DisplayCombination>([](const BiosProfile& b) { return b.display; })) return *v;
    return bare() ? std::nullopt : host_.displayCombination();
}

std::array<std::uint8_t, 8> ProfileMachine::biosDateBytes() {
    using Bytes = std::array<std::uint8_t, 8>;
    if (auto v = biosValue<Bytes>([](const BiosProfile& b) { return b.date; })) return *v;
    return bare() ? Bytes{} : host_.biosDateBytes();
}

int ProfileMachine::processorClass() {
    if (auto v = biosValue<int>([](const BiosProfile& b) { return b.processor; })) return *v;
    return bare() ? 0 : host_.processorClass();
}

// ---- ports

std::optional<std::uint8_t> ProfileMachine::readCmos(std::uint8_t address) {
    if (!profile_.cmos) return bare() ? std::nullopt : host_.readCmos(address);
    const auto listed = profile_.cmos->find(address);
    if (listed != profile_.cmos->end()) return listed->second;
    const auto fromHost = bare() ? std::nullopt : host_.readCmos(address);
    return fromHost.value_or(0);
}

std::array<std::uint16_t, 8> ProfileMachine::posIds() {
    if (profile_.mcaSlots) return *profile_.mcaSlots;
    return host_.posIds();
}

std::uint8_t ProfileMachine::eisaProbe() {
    if (auto v = biosValue<std::uint8_t>([](const BiosProfile& b) { return b.eisa; })) return *v;
    return host_.eisaProbe();
}

// ---- resident drivers

Registers ProfileMachine::multiplex(const Registers& in) {
    if (profile_.multiplex) {
        const auto listed = profile_.multiplex->find(in.ax);
        if (listed != profile_.multiplex->end()) {
            Registers out = in;
            for (const auto& set : listed->second) apply(out, set);
            return out;
        }
    }
    return host_.multiplex(in);  // unlisted functions answer AL = 00
}

std::optional<EmsInfo> ProfileMachine::ems() {
    if (profile_.ems) return profile_.ems;
    return bare() ? std::nullopt : host_.ems();
}

std::optional<MouseInfo> ProfileMachine::mouse() {
    if (profile_.mouse) return profile_.mouse;
    return bare() ? std::nullopt : host_.mouse();
}

std::optional<NetWareInfo> ProfileMachine::netware() {
    if (profile_.netware) return profile_.netware;
    return bare() ? std::nullopt : host_.netware();
}

std::optional<std::uint32_t> ProfileMachine::vinesVersion() {
    if (profile_.vines) return profile_.vines;
    return bare() ? std::nullopt : host_.vinesVersion();
}

LanmanWorkstation ProfileMachine::netWkstaGetInfo(std::uint32_t bufferLength) {
    if (!profile_.lanman) return host_.netWkstaGetInfo(bufferLength);
    LanmanWorkstation w;
    w.status = profile_.lanman->status.value_or(lanman::Success);
    if (w.status != lanman::Success) return w;
    // the fixed part of the level-1 structure, then every text with its zero byte
    std::uint32_t needed = workstationFixedPart + static_cast<std::uint32_t>(profile_.lanman->root.value_or("").size() + 1);
    for (const auto& [name, value] : profile_.lanman->fields)
        if (isTextField(name)) needed += static_cast<std::uint32_t>(value.size() + 1);
    w.totalAvailable = needed;
    if (bufferLength < needed) {
        w.status = lanman::BufferTooSmall;
        return w;
    }
    w.root = profile_.lanman->root.value_or("");
    w.fields = profile_.lanman->fields;
    return w;
}

LanmanDisks ProfileMachine::netServerDiskEnum(const std::string& server, std::span<std::uint8_t> buffer) {
    if (!profile_.lanman) return host_.netServerDiskEnum(server, buffer);
    const auto& lm = *profile_.lanman;
    const std::string key = serverKey(server);
    LanmanDisks answer;
    answer.status = lm.status.value_or(lanman::Success);
    if (answer.status != lanman::Success) return answer;
    if (auto own = lm.serverStatus.find(key); own != lm.serverStatus.end() && own->second != lanman::Success) {
        answer.status = own->second;
        return answer;
    }
    const auto listed = lm.disks.find(key);
    if (listed == lm.disks.end()) {
        answer.status = lanman::PathNotFound;
        return answer;
    }
    const std::vector<std::string>& disks = listed->second;
    const auto need = lm.needed.find(key);
    const std::size_t needed = need != lm.needed.end() ? need->second : diskEntrySize * disks.size();
    const std::size_t fit = std::min(disks.size(), buffer.size() / diskEntrySize);
    for (std::size_t i = 0; i < fit; ++i) {
        buffer[i * diskEntrySize] = static_cast<std::uint8_t>(disks[i][0]);
        buffer[i * diskEntrySize + 1] = ':';
        buffer[i * diskEntrySize + 2] = 0;
    }
    answer.entriesAvailable = static_cast<std::uint32_t>(disks.size());
    if (buffer.size() < needed) {
        answer.status = lanman::MoreData;
        answer.entriesRead = static_cast<std::uint32_t>(fit);
        return answer;
    }
    const auto claim = lm.claimed.find(key);
    answer.entriesRead = claim != lm.claimed.end() ? claim->second : static_cast<std::uint32_t>(fit);
    return answer;
}

std::vector<std::string> ProfileMachine::lanmanServers() {
    if (profile_.lanman && profile_.lanman->servers) return *profile_.lanman->servers;
    return profile_.lanman ? std::vector<std::string>{} : host_.lanmanServers();
}

std::optional<std::string> ProfileMachine::lanmanShareRoot(const std::string& server) {
    if (!profile_.lanman) return host_.lanmanShareRoot(server);
    const auto listed = profile_.lanman->shares.find(serverKey(server));
    if (listed == profile_.lanman->shares.end()) return std::nullopt;
    return listed->second;
}

int ProfileMachine::hllapi(int function, std::string& data, int& length) {
    if (!profile_.hllapi) return host_.hllapi(function, data, length);
    const auto listed = profile_.hllapi->find(function);
    return listed == profile_.hllapi->end() ? 0 : listed->second;
}

// ---- command interpreter, terminal, break

CommandResult ProfileMachine::runCommand(const std::string& commandLine) { return host_.runCommand(commandLine); }
void ProfileMachine::write(ConsoleStream stream, std::string_view text) { host_.write(stream, text); }
bool ProfileMachine::stdoutIsTerminal() { return host_.stdoutIsTerminal(); }

FormResult ProfileMachine::runForm(Form& form) {
    pollBreak();
    if (!profile_.keyboard) return host_.runForm(form);
    return fillFormFromKeys(form, [this] { return readKey(); });
}

std::optional<bool> ProfileMachine::heapCheck() { return std::nullopt; }
bool ProfileMachine::installBreakHandler(std::function<void()> handler) { return host_.installBreakHandler(std::move(handler)); }
void ProfileMachine::pollBreak() { host_.pollBreak(); }

}  // namespace qor::platform::sim

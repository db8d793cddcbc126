// TXT, INI and ENV: configuration files, the user's text files and the environment.
#include "status/config_files.h"

#include "status/status_state.h"
#include "core/command_line.h"
#include "core/file_utils.h"
#include "core/line_reader.h"
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "inventory/scanner.h"
#include "output/dataset.h"
#include "status/captures.h"
#include "status/item_table.h"
#include "status/status_items.h"
#include "status/status_output.h"

#include <vector>

namespace qor::status {

namespace {

namespace at {
// The positions this file's messages and traces name: numbers fixed once, so that a
// message stays the same when the code around it moves.
enum Position : int {
    CaptureFile = 115,
    CapturedLines = 133,
    ShowFile = 155,
};
}  // namespace at

constexpr std::size_t kLineLimit = 200;
// The user's text files (TEXTFILES) take one code each, in the order given.
constexpr item::Code kUserTextFiles[] = {item::UserTextFile1, item::UserTextFile2, item::UserTextFile3,
                                         item::UserTextFile4, item::UserTextFile5, item::UserTextFile6};
// The files the scanner finds (TEXTFILESCAN) all take the first user text file's code.
constexpr item::Code kScannedFile = item::UserTextFile1;

struct ConfigFile {
    item::Code itemCode;
    const char* path;
    const char* label;
};

const ConfigFile kApplicationFiles[] = {
    {item::LanmanIniLine, "*:\\LANMAN\\LANMAN.INI", "LANMAN.INI file"},
    {item::WinIniLine, "*:\\WINDOWS\\WIN.INI", "WIN.INI file"},
    {item::SystemIniLine, "*:\\WINDOWS\\SYSTEM.INI", "SYSTEM.INI file"},
    {item::NetCfgLine, "*:\\NET.CFG", "NET.CFG file"},
    {item::ShellCfgLine, "*:\\SHELL.CFG", "SHELL.CFG file"},
    {item::OtherIniLine, "*:\\WINDOWS\\PROTOCOL.INI", "PROTOCOL.INI file"},
    {item::OtherIniLine, "*:\\WINDOWS\\MSMAIL.INI", "MSMAIL.INI file"},
    {item::OtherIniLine, "*:\\WINDOWS\\SCHDPLUS.INI", "SCHDPLUS.INI file"},
    {item::OtherIniLine, "*:\\WINDOWS\\PROGMAN.INI", "PROGMAN.INI file"},
};

std::vector<std::string> readLines(Run& run, platform::File& file, const std::string& name) {
    core::LineReader reader(run, file, name);
    std::vector<std::string> lines;
    std::string line;
    // At most the first 200 characters of a line; its line feed becomes a blank (a last line
    // without one gets none).
    while (reader.next(line, static_cast<int>(kLineLimit)))
        lines.push_back(reader.endedWithLineFeed() ? line + " " : line);
    return lines;
}

void writeUnpackedLine(Run& run, item::Code itemCode, const std::string& line, const std::string& name,
                       const std::string& directory) {
    bool desc = descriptionSwitch(run);
    int namePosition = desc ? 3 : 2;
    output::addbasedata(run, 0, static_cast<std::int64_t>(itemCode));
    output::addbasedata(run, 1, line);
    if (desc) output::addbasedata(run, 2, itemDescription(itemCode));
    output::addbasedata(run, namePosition, name);
    output::addbasedata(run, namePosition + 8, directory);
    output::writebaserec(run);
}

void captureUserTextFiles(Run& run) {
    std::size_t n = 0;
    for (const std::string& word : core::splitWords(core::optionValue(run, opt::TEXTFILES), ", ")) {
        if (n == std::size(kUserTextFiles)) {
            core::report(run, msg::TooManyTextFiles);
            return;
        }
        std::size_t semicolon = word.find(';');
        std::string path = word.substr(0, semicolon);
        std::string label = semicolon == std::string::npos ? path + " file" : word.substr(semicolon + 1);
        label = core::blanksForSpaceChars(run, label);
        captureFile(run, path, label, kUserTextFiles[n++]);
    }
}

bool textFilesSkipped(Run& run) {
    return core::optionGiven(run, opt::NOTEXTFILES) || core::optionGiven(run, opt::QUICKSTATUS);
}

std::string fileNameOf(const std::string& path) {
    std::size_t slash = path.find_last_of("\\:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string orDefault(const std::string& value, const char* fallback) { return value.empty() ? fallback : value; }

// Words in a variable's name that say its value is a secret (compared ignoring case).
constexpr std::string_view kSecretNameWords[] = {"PASS", "SECRET", "TOKEN", "KEY", "CREDENTIAL", "AUTH", "COOKIE"};
constexpr std::string_view kMaskedValue = "********";

bool namesSecret(std::string_view name) {
    const std::string upper = core::upperCase(name);
    for (std::string_view word : kSecretNameWords)
        if (upper.find(word) != std::string::npos) return true;
    return false;
}

}  // namespace

std::string maskedEnvironmentString(std::string_view entry) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos || !namesSecret(entry.substr(0, equals))) return std::string(entry);
    return std::string(entry.substr(0, equals + 1)) + std::string(kMaskedValue);
}

bool captureFile(Run& run, const std::string& path, const std::string& label, item::Code itemCode) {
    traceLetter(run, 'I', format("Opening file: %s\n", path.c_str()));
    auto file = core::openSharedRead(run, path, false, "eq", at::CaptureFile);
    if (!file) return false;
    std::string full = run.machine.files().dosPathOf(file->hostPath()).value_or(path);
    std::size_t slash = full.find_last_of("\\:");
    std::string directory = slash == std::string::npos ? "" : full.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
    std::vector<std::string> lines = readLines(run, *file, full);
    core::closeFile(run, file, "eq");
    if (state(run).unpackedLines && run.output.isOpen()) {
        for (const std::string& line : lines) writeUnpackedLine(run, itemCode, line, name, directory);
        return true;
    }
    addTextItem(run, itemCode, "^" + label);
    for (const std::string& line : lines) addTextItem(run, itemCode, core::joinFields(run, {directory, name, line}));
    return true;
}

std::optional<std::vector<std::string>> capturedLines(Run& run, const std::string& path) {
    auto file = core::openSharedRead(run, path, false, "eqout", at::CapturedLines);
    if (!file) return std::nullopt;
    std::vector<std::string> lines = readLines(run, *file, path);
    core::closeFile(run, file, "eqout");
    return lines;
}

bool isApplicationFileName(std::string_view name) {
    for (const ConfigFile& file : kApplicationFiles)
        if (core::upperCase(name) == fileNameOf(file.path)) return true;
    return false;
}

// TEXTFILESCAN: the configuration files the program search found on the drives, one code
// for all. Without an output file only their paths are kept, marked as files: the report
// prints each file itself under its banner.
static bool captureScannedFiles(Run& run) {
    for (const std::string& path : inventory::configurationFiles(run)) {
        if (run.output.isOpen()) {
            captureFile(run, path, path + " file", kScannedFile);
            continue;
        }
        traceLetter(run, 'I', format("Opening file: %s\n", path.c_str()));
        auto file = core::openSharedRead(run, path, false, "eq", at::ShowFile);
        if (!file) continue;
        core::closeFile(run, file, "eq");
        addTextItem(run, kScannedFile, path);
        if (!state(run).items.empty()) state(run).items.back().namesFile = true;
    }
    return true;
}

bool captureSystemFiles(Run& run) {
    if (textFilesSkipped(run)) return true;
    // The run flow picks the files by DOS version (STARTUP.CMD in an OS/2 DOS box).
    std::string config = orDefault(run.configFile, "C:\\CONFIG.SYS");
    std::string startup = orDefault(run.startupFile, "C:\\AUTOEXEC.BAT");
    captureFile(run, config, fileNameOf(config) + " File", item::ConfigSysLine);
    captureFile(run, startup, fileNameOf(startup) + " File", item::AutoexecBatLine);
    return true;
}

bool captureApplicationFiles(Run& run) {
    if (core::optionGiven(run, opt::TEXTFILES)) captureUserTextFiles(run);
    if (textFilesSkipped(run)) return true;
    if (core::optionGiven(run, opt::TEXTFILESCAN)) return captureScannedFiles(run);
    for (const ConfigFile& file : kApplicationFiles) {
        // LAN Manager's own INI file, where the run flow found the workstation's, comes first.
        if (file.itemCode == item::LanmanIniLine && !run.lanmanIni.empty() &&
            captureFile(run, run.lanmanIni, file.label, item::LanmanIniLine))
            continue;
        captureFile(run, file.path, file.label, file.itemCode);
    }
    return true;
}

bool captureEnvironment(Run& run) {
    const bool masked = !core::optionGiven(run, opt::NOENVMASK);
    for (const std::string& entry : run.machine.dos().environment())
        addTextItem(run, item::EnvironmentVariable, masked ? maskedEnvironmentString(entry) : entry);
    return true;
}

}  // namespace qor::status

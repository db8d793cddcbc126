// Options from the environment variables QOROPT, QORSI1/QORSI2 and QOR, and from the INI
// files found through QORINI, on the remote drives and in the current directory or PATH.
#include "core/ini_files.h"

#include "platform/host_defaults.h"

#include "core/command_line.h"
#include "core/connection_secret.h"
#include "core/file_utils.h"
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "core/trace.h"
#include "platform/file_trust.h"
#include "platform/machine.h"
#include "platform/time_limit.h"

#include <chrono>
#include <memory>
#include <vector>

namespace qor::core {

namespace {

constexpr std::size_t QorOptLimit = 199;
constexpr std::size_t QorWordLimit = 99;
constexpr std::size_t LineReadLimit = 299;  // characters per read; longer lines come in pieces
constexpr std::size_t NameOnlyLimit = 98;
constexpr std::size_t NameLimit = 99;
constexpr std::size_t ValuePartLimit = 99;
constexpr std::size_t QuotedLength = 20;  // characters of an over-long text in message 59

// Reads a text file as the C library's line read with a 300-byte buffer does: at most 299
// characters per line, the line feed kept, the text cut at a NUL byte.
class IniLineReader {
public:
    explicit IniLineReader(platform::File& file) : file_(file) {}

    // False at the end of the file or after a read error (see failed()).
    bool next(std::string& line) {
        line.clear();
        while (line.size() < LineReadLimit) {
            if (pos_ == buffer_.size() && !refill()) break;
            const char c = buffer_[pos_++];
            line += c;
            if (c == '\n') break;
        }
        if (line.empty()) return false;
        if (const std::size_t nul = line.find('\0'); nul != std::string::npos) line.resize(nul);
        return true;
    }

    bool failed() const { return failed_; }

private:
    bool refill() {
        if (atEnd_) return false;
        buffer_.resize(512);
        const std::int64_t got = file_.read(buffer_.data(), buffer_.size());
        if (got <= 0) {
            failed_ = got < 0;
            atEnd_ = true;
            buffer_.clear();
            pos_ = 0;
            return false;
        }
        buffer_.resize(static_cast<std::size_t>(got));
        pos_ = 0;
        return true;
    }

    platform::File& file_;
    std::string buffer_;
    std::size_t pos_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
};

bool reportTooLong(Run& run, std::string_view text) {
    report(run, msg::TextTooLong, text.substr(0, QuotedLength));
    return false;
}

// The line as it is handed to the parser: line feed blanked, trimmed, remark cut off.
// Empty when the line is a comment, a section header or blank.
std::string significantPart(std::string line) {
    for (char& c : line)
        if (c == '\n') c = ' ';
    std::string_view text = trimSpace(line);
    if (text.empty() || text.front() == ';' || text.front() == '[') return {};
    return std::string(text.substr(0, text.find(';')));
}

// The options whose values run a program (or define words that do): a loose INI file may not
// set them.
bool runsCommands(const Run& run, std::string_view name) {
    if (!name.empty() && name.back() == '^') name.remove_suffix(1);
    if (namesMatch(name, "COMSPEC") || namesMatch(name, "COMMAND") || namesMatch(name, "CMD")) return true;
    const int row = run.options.find(name);
    if (row < 0) return false;
    const int code = run.options.definition(row).code;
    return code == opt::VIRUSCMD || code == opt::ZIP || code == opt::VIEWER || code == opt::COMMAND;
}

// False when reading stopped before the end of the file. `loose` (see iniTrustFault) keeps
// the options that run commands out.
bool readLines(Run& run, platform::File& file, bool detailed, const std::string& dosPath, const std::string& loose) {
    IniLineReader reader(file);
    std::string raw;
    while (reader.next(raw)) {
        const std::string line = significantPart(raw);
        if (line.empty()) continue;
        std::string name, value;
        if (!parseIniLine(run, line, name, value) || name.empty()) continue;
        if (!loose.empty() && runsCommands(run, name)) {
            report(run, msg::IniCommandRefused, name, std::string(dosPath).append(" (").append(loose).append(")"));
            continue;
        }
        if (detailed)
            run.machine.console().out(
                std::string("    Option: ").append(name).append("  Value: ").append(maskPasswords(value)).append("\n"));
        setOptionByName(run, name, value);
    }
    return !reader.failed();
}

// Whether a network drive holds the file, asked under the 2-second limit of every first
// touch of a network drive: a half-dead mount that hangs name lookups costs the run those
// seconds, never the run itself, and counts as holding no INI file.
bool remoteIniAnswers(platform::DosFileSystem& files, const std::string& path) {
    constexpr std::chrono::milliseconds ProbeLimit{2000};
    const platform::LimitedAnswer answer = platform::answerInChild(
        [&] {
            const auto attributes = files.attributes(path);
            return std::string(attributes && !(*attributes & platform::attr::Directory) ? "1" : "0");
        },
        ProbeLimit);
    return answer.bytes && *answer.bytes == "1";
}

void processRemoteIni(Run& run) {
    platform::DosFileSystem& files = run.machine.files();
    for (char letter : files.driveLetters()) {
        if (letter < 'C' || letter > 'Z' || files.isRemote(letter) != true) continue;
        const std::string path = std::string(1, letter) + ":\\QOR\\QOR.INI";
        // The drive's first touch, under its own limit: a drive that misses it is not ready
        // for the rest of the run and is asked nothing more.
        if (!files.attributes(std::string(1, letter) + ":\\")) continue;
        if (!remoteIniAnswers(files, path)) continue;
        if (processIniFile(run, path)) return;
    }
}

// The host's own QOR.INI (/etc/qor/QOR.INI, the package's conffile), read before the one of
// the current directory or PATH so that a local file can change what it says; its DOS path.
std::optional<std::string> processSystemIni(Run& run) {
    const std::optional<std::string> host = run.machine.hostDefaults().systemIni();
    std::optional<std::string> path = host ? run.machine.files().dosPathOf(*host) : std::nullopt;
    if (!path || !run.machine.files().attributes(*path)) return std::nullopt;
    processIniFile(run, *path);
    return path;
}

void processLocalIni(Run& run) {
    const std::optional<std::string> systemIni = processSystemIni(run);
    const std::string pathValue = run.machine.dos().getEnv("PATH").value_or("");
    if (auto found = run.machine.files().searchPath("QOR.INI", pathValue))
        if (!systemIni || run.machine.files().fullPath(*found) != *systemIni) processIniFile(run, *found);
}

}  // namespace

void applyQorOpt(Run& run) {
    const auto value = run.machine.dos().getEnv("QOROPT");
    if (!value) return;
    for (const std::string& word : splitWords(upperCase(value->substr(0, QorOptLimit)), ", \t"))
        setOptionByName(run, word, "");
}

void applyShowIniPresets(Run& run) {
    if (run.machine.dos().getEnv("QORSI1"))
        setOption(run, opt::SHOWINI);
    else if (run.machine.dos().getEnv("QORSI2"))
        setOption(run, opt::SHOWINI, "d");
}

void readIniFiles(Run& run) {
    const std::string qorIni = run.machine.dos().getEnv("QORINI").value_or("");
    if (namesMatch(qorIni, "NONE")) return;
    if (!namesMatch(qorIni, "NOLAN")) {
        if (!qorIni.empty() && qorIni.front() == '<') {
            if (qorIni.size() > 1) processIniFile(run, qorIni.substr(1));
        } else {
            processRemoteIni(run);
        }
    }
    processLocalIni(run);
}

void applyQorVariable(Run& run) {
    const auto value = run.machine.dos().getEnv("QOR");
    if (!value) return;
    for (const std::string& word : splitWords(*value, " \t")) processArgument(run, word.substr(0, QorWordLimit));
}

bool processIniFile(Run& run, const std::string& dosPath) {
    return withCheckpoints(run, "opt", 200, [&] {
        if (run.machine.dos().getEnv("INIS")) run.machine.console().out(" --------> " + dosPath + "\n");
        std::unique_ptr<platform::File> file = openSharedRead(run, dosPath, false, "opt", 200);
        if (!file) return false;
        bool detailed = false;
        if (run.options.given(opt::SHOWINI)) {
            run.machine.console().out("-- Processing file: " + dosPath + "\n");
            detailed = !run.options.valueOf(opt::SHOWINI).empty();
        }
        if (!readLines(run, *file, detailed, dosPath, iniTrustFault(run, dosPath)))
            report(run, msg::ReadError, dosPath);
        file->close();
        return true;
    });
}

std::string iniTrustFault(Run& run, const std::string& dosPath) {
    const auto host = run.machine.files().hostPath(dosPath);
    return host ? platform::looseConfiguration(*host) : std::string("no host file");
}

bool parseIniLine(Run& run, std::string_view line, std::string& name, std::string& value) {
    name.clear();
    value.clear();
    if (line.size() > LineReadLimit) return reportTooLong(run, line);
    const std::string text = upperCase(trimSpace(line));
    if (!text.empty() && text.front() == ';') return true;

    std::size_t separator = text.find('=');
    if (separator == std::string::npos) separator = text.find(':');
    if (separator == std::string::npos) {
        if (text.size() > NameOnlyLimit) return reportTooLong(run, text);
        name = text;
        return true;
    }
    if (separator == 0) return true;
    if (text.size() > 4 && text.starts_with("REM ")) return true;
    if (text.size() - separator > ValuePartLimit) return reportTooLong(run, text);

    const std::string_view whole(text);
    const std::string_view before = trimSpace(whole.substr(0, separator));
    if (before.size() > NameLimit) return reportTooLong(run, text);
    // A connection string or a host folder keeps the case it was written in.
    const std::string typed(trimSpace(line));
    const std::string_view source =
        keepsCase(run, before) && typed.size() == text.size() ? std::string_view(typed) : whole;
    std::string_view after = source.substr(separator + 1);
    while (!after.empty() && isSpaceChar(after.front())) after.remove_prefix(1);
    name = before;
    value = after;
    return true;
}

}  // namespace qor::core

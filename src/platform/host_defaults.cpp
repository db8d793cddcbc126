/*
 * Works out this host's name, state folders and terminal behaviour from the environment, the file
 * system and the streams. stateFile and spoolFolder both start from stateFolderFor, and
 * makeStateFolder from stateFile, so the three agree on one folder as long as the environment and
 * the effective user stay the same. A question without an answer gives none, which leaves the DOS
 * default to the caller.
 */
#include "platform/host_defaults.h"

#include "platform/dos_host_paths.h"
#include "platform/letter_case.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace qor::platform {
namespace {

constexpr const char* kStateFileName = "QORAUTO.DAT";
constexpr const char* kSystemIni = "/etc/qor/QOR.INI";  // the package's conffile

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, so the next choice is tried.
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

int streamDescriptor(ConsoleStream stream) { return stream == ConsoleStream::Output ? STDOUT_FILENO : STDERR_FILENO; }

}  // namespace

std::optional<std::string> stateFolderFor(unsigned uid, const std::optional<std::string>& xdgStateHome,
                                          const std::optional<std::string>& home) {
    // Tested before the variables, so root's environment cannot move the folder.
    if (uid == 0) return std::string("/var/lib/qor");
    // The XDG rules ignore a relative XDG_STATE_HOME.
    if (xdgStateHome && isAbsolute(*xdgStateHome)) return normalHostPath(*xdgStateHome + "/qor");
    // A relative XDG_STATE_HOME such as "state" falls through to here. A relative HOME is passed
    // over too, since the folder would then change with the working directory.
    if (home && isAbsolute(*home)) return normalHostPath(*home + "/.local/state/qor");
    return std::nullopt;
}

std::optional<std::string> existingHostFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return path;
}

std::string shortHostName(const std::string& hostName, std::size_t width) {
    // The name is cut at the dot before the width applies: "web01.lan" with width 4 gives "WEB0".
    // Without a dot, find gives npos and the whole name stays.
    return upperAscii(hostName.substr(0, hostName.find('.'))).substr(0, width);
}

std::optional<std::string> LinuxHostDefaults::computerId() {
    char name[256] = {};
    // The last byte is held back and stays zero, so the name ends even if gethostname cuts it
    // without a null.
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return std::nullopt;
    std::string id = shortHostName(name, sizeof name);
    // A host name that starts with a dot has an empty short form.
    if (id.empty()) return std::nullopt;
    return id;
}

std::optional<std::string> LinuxHostDefaults::stateFile() {
    const std::optional<std::string> folder = stateFolderFor(
        static_cast<unsigned>(::geteuid()), environmentValue("XDG_STATE_HOME"), environmentValue("HOME"));
    if (!folder) return std::nullopt;
    return joinHost(*folder, kStateFileName);
}

std::optional<std::string> LinuxHostDefaults::spoolFolder() {
    const std::optional<std::string> folder = stateFolderFor(
        static_cast<unsigned>(::geteuid()), environmentValue("XDG_STATE_HOME"), environmentValue("HOME"));
    if (!folder) return std::nullopt;
    return joinHost(*folder, "spool");
}

// One stat of the host path: a machine without the file is not asked for it through the DOS
// names of / and /etc, which every run would pay for.
std::optional<std::string> LinuxHostDefaults::systemIni() { return existingHostFile(kSystemIni); }

bool LinuxHostDefaults::makeStateFolder() {
    const std::optional<std::string> file = stateFile();
    if (!file) return true;  // no folder of our own: the DOS default stands
    const std::filesystem::path folder = std::filesystem::path(*file).parent_path();
    std::error_code ec;
    // A folder that is already there keeps its mode; only a new one gets the mode set below.
    if (std::filesystem::is_directory(folder, ec)) return true;
    std::filesystem::create_directories(folder, ec);
    if (ec) return false;
    // Root's folder is readable by all, as /var/lib's are; a user's state stays the user's.
    const auto mode = ::geteuid() == 0 ? std::filesystem::perms(0755) : std::filesystem::perms(0700);
    std::filesystem::permissions(folder, mode, ec);
    // Asks for the folder again instead of testing ec, so one whose mode could not be set still
    // counts as made.
    return std::filesystem::is_directory(folder, ec);
}

bool LinuxHostDefaults::drawsProgress(ConsoleStream stream) {
    // The slot is empty until the first call, so a false answer is remembered as well as a true
    // one.
    std::optional<bool>& draws = drawsOn_[stream == ConsoleStream::Output ? 0 : 1];
    if (!draws) draws = ::isatty(streamDescriptor(stream)) == 1;
    return *draws;
}

std::optional<std::string> LinuxHostDefaults::pathArgument(const std::string& word) {
    // A relative word is turned away before the host is asked about it.
    if (!isAbsolute(word) || !existsOnHost(word)) return std::nullopt;
    return files_.dosPathOf(normalHostPath(word));
}

}  // namespace qor::platform

/*
 * Reads the installed packages and their files from a dpkg admin directory. The status text is
 * split into stanzas, those not installed are dropped, and each remaining package gets the paths
 * from its list under info. Only an unreadable status file sets the error; a package whose list
 * cannot be read is still returned, with no files.
 */
#include "signatures/dpkg_database.h"

#include "signatures/host_text.h"

#include <string_view>

namespace qor::signatures {

namespace {

// "install ok installed", also "hold ok installed": the files are on the disk.
constexpr std::string_view kInstalled = " ok installed";

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Field names are case-insensitive in control files.
bool sameField(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Other field names are ignored, and a field repeated within a stanza keeps its last value.
void takeField(DpkgStanza& stanza, std::string_view name, std::string_view value) {
    const std::string v(trimmed(value));
    if (sameField(name, "Package"))
        stanza.package = v;
    else if (sameField(name, "Status"))
        stanza.status = v;
    else if (sameField(name, "Version"))
        stanza.version = v;
    else if (sameField(name, "Architecture"))
        stanza.architecture = v;
    else if (sameField(name, "Description"))
        stanza.description = v;
}

std::vector<std::string> listedPaths(const std::string& text) {
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line = trimmed(std::string_view(text).substr(start, end - start));
        // Only absolute paths are kept; blank lines and other text are dropped.
        if (!line.empty() && line.front() == '/') paths.emplace_back(line);
        start = end + 1;
    }
    return paths;
}

// info/<name>.list, or info/<name>:<arch>.list for multi-arch packages.
std::optional<std::string> fileList(const std::string& info, const DpkgStanza& stanza) {
    // The plain name is tried first, and the name with the architecture only when that cannot be
    // read.
    if (auto text = readHostText(info + "/" + stanza.package + ".list")) return text;
    if (!stanza.architecture.empty())
        return readHostText(info + "/" + stanza.package + ":" + stanza.architecture + ".list");
    return std::nullopt;
}

}  // namespace

std::vector<DpkgStanza> parseDpkgStatus(const std::string& text) {
    std::vector<DpkgStanza> stanzas;
    DpkgStanza current;
    bool open = false;
    std::size_t start = 0;
    // The bound includes text.size(), so text ending in a newline gets one last empty line, which
    // closes the open stanza. Without that newline, start jumps past the size and the push after
    // the loop does it.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line = std::string_view(text).substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (trimmed(line).empty()) {
            // Several blank lines in a row add nothing, because open is already false after the
            // first.
            if (open) stanzas.push_back(std::move(current));
            current = DpkgStanza{};
            open = false;
        } else if (line.front() != ' ' && line.front() != '\t') {
            // Lines starting with a space or tab never get here, so a description keeps only its
            // first line. The split is at the first colon: "Version: 1:2.3" gives the value
            // "1:2.3".
            const std::size_t colon = line.find(':');
            if (colon != std::string_view::npos) {
                takeField(current, line.substr(0, colon), line.substr(colon + 1));
                open = true;
            }
        }
        start = end + 1;
    }
    if (open) stanzas.push_back(std::move(current));
    return stanzas;
}

DpkgRead readDpkgDatabase(const std::string& adminDirectory) {
    DpkgRead result;
    const std::string statusPath = adminDirectory + "/status";
    const std::optional<std::string> status = readHostText(statusPath);
    if (!status) {
        result.error = "cannot read " + statusPath;
        return result;
    }
    const std::string info = adminDirectory + "/info";
    for (const DpkgStanza& stanza : parseDpkgStatus(*status)) {
        // The suffix begins with a space and ok, so "install ok installed" passes while "install
        // ok half-installed" and "deinstall ok config-files" do not.
        if (stanza.package.empty() || !stanza.status.ends_with(kInstalled)) continue;
        InstalledPackage package{stanza.package, stanza.version, stanza.description, {}};
        if (auto list = fileList(info, stanza)) package.files = listedPaths(*list);
        result.packages.push_back(std::move(package));
    }
    return result;
}

}  // namespace qor::signatures

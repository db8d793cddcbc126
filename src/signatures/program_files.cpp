/*
 * Turns the file list of one package into signatures. A listed path is tested by its text first,
 * then by the facts of the host file and last by how its content starts, so that the cheaper tests
 * spare the later ones. The set of files seen and the output belong to the caller and carry over
 * between calls, so the first package to list a file is the one that describes it.
 */
#include "signatures/program_files.h"

#include "core/text_utils.h"
#include "platform/host_program_files.h"

#include <array>
#include <string_view>

namespace qor::signatures {

namespace {

// Where packages put programs: the command folders of the file system hierarchy, their
// /usr/local twins, and the folders of internal programs that other programs run.
constexpr std::array<std::string_view, 10> kProgramFolders{
    "/bin/",         "/sbin/",    "/usr/bin/",       "/usr/sbin/",       "/usr/games/",
    "/usr/libexec/", "/usr/lib/", "/usr/local/bin/", "/usr/local/sbin/", "/opt/",
};

std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string descriptionOf(const InstalledPackage& package) {
    return package.summary.empty() ? package.name : package.name + " - " + package.summary;
}

}  // namespace

// The folders end in a slash, so "/usr/binary/x" does not pass as "/usr/bin/", while files at any
// depth below a folder do. The size test leaves out an entry that is the bare folder.
bool inProgramFolder(const std::string& listedPath) {
    for (std::string_view folder : kProgramFolders)
        if (listedPath.size() > folder.size() && listedPath.starts_with(folder)) return true;
    return false;
}

void collectPrograms(const InstalledPackage& package, const std::string& root, std::size_t longest,
                     std::set<std::pair<std::uint64_t, std::uint64_t>>& seen, std::vector<Signature>& out,
                     std::size_t& tooLong) {
    for (const std::string& listed : package.files) {
        if (!inProgramFolder(listed)) continue;
        const std::string path = root + listed;
        const std::optional<platform::HostFileFacts> facts = platform::hostFileFacts(path);
        if (!facts || !facts->regular || !facts->executable) continue;
        if (!seen.insert({facts->device, facts->inode}).second) continue;
        if (!platform::startsAsProgram(path)) continue;
        const std::string name = baseName(listed);
        // A name of exactly `longest` characters is still taken.
        if (name.size() > longest) {
            ++tooLong;
            continue;
        }
        out.push_back({core::upperCase(name), descriptionOf(package), facts->size, facts->year, facts->month,
                       facts->day, package.version});
    }
}

}  // namespace qor::signatures

// File and path routines: shared opens with the "*:" drive wildcard, probes, deletes and
// the pieces of DOS paths.
#include "core/file_utils.h"

#include "core/messages.h"
#include "core/option_codes.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/trace.h"

namespace qor::core {
namespace {

// Opens, probes, closes and deletes files through the machine's DOS file system, and takes DOS
// paths apart as plain text. A shared read traces the path as given, resolves a "*:" wildcard
// against the drive list, traces the result and then opens it; a file that is not found ends this
// quietly before the open. The drive list is built at the first wildcard and kept in the run's
// utility state for later ones. The path pieces share one rule for where the name starts.
void traceOpen(Run& run, std::string_view path, const char* how, std::string_view source, int line) {
    if (!debugLetter(run, 'O')) return;
    traceFormatted(run, "Opening file %s for %s at %s/%u", std::string(path).c_str(), how,
                   std::string(source.substr(0, source.find('.'))).c_str(), static_cast<unsigned>(line));
}

// Local drive letters, then remote ones: the drives whose free-space call succeeds.
const std::vector<char>& driveLetters(Run& run) {
    UtilityState& state = run.utilities;
    // Built once per run: a drive that becomes ready or drops out later does not change the list.
    if (!state.driveLetters) {
        platform::DosFileSystem& files = run.machine.files();
        std::vector<char> local, remote;
        for (char letter : files.driveLetters()) {
            if (!files.freeSpace(letter)) continue;
            (files.isRemote(letter).value_or(false) ? remote : local).push_back(letter);
        }
        local.insert(local.end(), remote.begin(), remote.end());
        state.driveLetters = std::move(local);
    }
    return *state.driveLetters;
}

// Directories and volume labels carry attributes too, so their bits must be ruled out before a
// path counts as a file.
bool isExistingFile(Run& run, const std::string& path) {
    std::optional<std::uint8_t> attributes = run.machine.files().attributes(path);
    return attributes && !(*attributes & (platform::attr::Directory | platform::attr::Label));
}

// The path itself, or for "*:..." the first drive from C: on that holds the file; none
// when no such file exists.
std::optional<std::string> resolveSharedPath(Run& run, std::string_view path) {
    std::string given(path);
    // A wildcard needs at least one character after "*:" and one more, so "*:X" is looked up
    // literally while "*:\X" is searched for.
    if (given.size() < 4 || given.compare(0, 2, "*:") != 0) {
        if (!isExistingFile(run, given)) return std::nullopt;
        return given;
    }
    for (char letter : driveLetters(run)) {
        if (letter == 'A' || letter == 'B') continue;
        std::string candidate = given;
        candidate[0] = letter;
        if (isExistingFile(run, candidate)) return candidate;
    }
    return std::nullopt;
}

// Where the name part of a DOS path starts: after the last "\" or the drive's ":".
std::size_t nameStart(std::string_view path) {
    // A "/" separates as well as "\". "C:\DIR\A.TXT" gives 7, "C:A.TXT" gives 2 and "A.TXT" gives
    // 0.
    std::size_t slash = path.find_last_of("\\/");
    if (slash != std::string_view::npos) return slash + 1;
    return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

// A zero or negative limit gives an empty text; without the test a negative one would turn into a
// huge unsigned count and cut nothing.
std::string cut(std::string_view text, int limit) {
    std::size_t room = limit > 0 ? static_cast<std::size_t>(limit) : 0;
    return std::string(text.substr(0, room));
}

}  // namespace

std::string positionText(std::string_view source, int line) {
    return std::string(source.substr(0, source.find('.'))) + "/" + std::to_string(line);
}

std::unique_ptr<platform::File> openSharedRead(Run& run, std::string_view path, bool report, std::string_view source,
                                               int line) {
    traceOpen(run, path, "readshared 1", source, line);
    std::optional<std::string> resolved = resolveSharedPath(run, path);
    if (!resolved) return nullptr;
    traceOpen(run, *resolved, "readshared 2", source, line);
    std::unique_ptr<platform::File> file = run.machine.files().open(*resolved, platform::OpenMode::Read, true);
    // The qualifier is needed because the bool parameter hides the function of the same name.
    if (!file && report) core::report(run, msg::FileOperationError, *resolved, "OPEN");
    return file;
}

std::unique_ptr<platform::File> openForWriting(Run& run, std::string_view path, bool append, bool report,
                                               std::string_view source, int line) {
    traceOpen(run, path, "writeonly", source, line);
    std::unique_ptr<platform::File> file = run.machine.files().open(
        std::string(path), append ? platform::OpenMode::Append : platform::OpenMode::Create, true);
    if (!file && report) core::report(run, msg::FileOperationError, path, "OPEN");
    return file;
}

bool closeFile(Run& run, std::unique_ptr<platform::File>& file, std::string_view position) {
    // An empty pointer counts as closed, so closing twice does no harm.
    if (!file) return true;
    bool closed = file->close();
    // Emptied before the report, so that the caller holds no closed file even if reporting leaves
    // by an exception.
    file.reset();
    if (!closed) report(run, msg::FileOperationError, "", "fclose," + std::string(position));
    return closed;
}

char pathProbe(Run& run, std::string_view path) {
    if (debugLetter(run, 'X')) traceTexts(run, {"Checking for file ", path});
    if (path.empty()) return ' ';
    // Root directories are answered without an attribute lookup: "\" is taken as present, and a
    // drive root such as "C:\" exists when the drive's free-space call succeeds.
    if (path == "\\") return 'D';
    if (path.size() == 3 && path[1] == ':' && path[2] == '\\') {
        char letter = path[0];
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        return run.machine.files().freeSpace(letter) ? 'D' : ' ';
    }
    std::optional<std::uint8_t> attributes = run.machine.files().attributes(std::string(path));
    if (!attributes) return ' ';
    return (*attributes & platform::attr::Directory) ? 'D' : 'F';
}

bool fileExists(Run& run, std::string_view path) { return pathProbe(run, path) == 'F'; }

bool deleteFile(Run& run, std::string_view path) {
    if (debugLetter(run, 'I')) traceTexts(run, {"Deleting file: ", path});
    return run.machine.files().remove(std::string(path));
}

// An empty INDIR leaves the bare name, with no "\" put before it.
std::string inputPath(const Run& run, std::string_view name) {
    std::string path = optionValue(run, opt::INDIR);
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path + std::string(name);
}

// The shared open resolves the joined path, so an INDIR of "*:\DATA" makes it search the drives.
std::unique_ptr<platform::File> openInputFile(Run& run, std::string_view kindSuffix, bool report) {
    return openSharedRead(run, inputPath(run, "QOR" + std::string(kindSuffix)), report, "sub", 0);
}

// Splits by position: "C:\DIR\A.B.TXT" has its name at 7, giving drive "C:", directory "\DIR\",
// name "A.B" and extension "TXT". The last dot of the name part divides it; without a dot the
// whole part is the name and the extension is empty. An unknown part number gives an empty text.
std::string pathPart(std::string_view path, int part, int limit) {
    std::size_t start = nameStart(path);
    std::string_view drive = path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : "";
    std::string_view directory = path.substr(drive.size(), start - drive.size());
    std::string_view nameAndExtension = path.substr(start);
    std::size_t dot = nameAndExtension.rfind('.');
    std::string_view name = nameAndExtension.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : nameAndExtension.substr(dot + 1);
    switch (part) {
        case pathpart::Name: return cut(name, limit);
        case pathpart::Extension: return cut(extension, limit);
        case pathpart::Directory: return cut(directory, limit);
        case pathpart::Drive: return cut(drive, limit);
        case pathpart::NameAndExtension: return cut(nameAndExtension, limit);
        default: return {};
    }
}

std::string sameDirectory(std::string_view path, std::string_view name) {
    return std::string(path.substr(0, nameStart(path))) + std::string(name);
}

std::string replaceExtension(std::string_view name, std::string_view extension) {
    // The search starts at the name so that a dot in a directory is left alone. It takes the first
    // dot, where pathPart takes the last: "A.B.TXT" with "BAT" becomes "A.BAT". Without a dot the
    // whole name is kept and the extension added.
    std::size_t dot = name.find('.', nameStart(name));
    std::string out(name.substr(0, dot));
    if (extension.empty() || extension.front() != '.') out += '.';
    out += extension;
    return out;
}

std::string batchExtension(Run& run) { return run.machine.dos().dosVersion().major < 10 ? "BAT" : "CMD"; }

std::string batchComment(std::string_view text) { return "REM ** " + std::string(text); }

}  // namespace qor::core

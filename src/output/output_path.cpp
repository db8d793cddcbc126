// Building the output path: directory, free space, name, forced extension, existing file.
#include "output/output_lifecycle.h"

#include "core/file_utils.h"
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "output/dataset.h"
#include "output/field_table.h"
#include "platform/dos_files.h"
#include "platform/dos_names.h"
#include "identity/identity.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qor::output {
namespace {

using core::upperCase;

constexpr int TempNames = 100000;

std::string option(const Run& run, std::string_view name) { return core::optionValue(run, name); }
bool given(const Run& run, int code) { return core::optionGiven(run, code); }

std::string grouped(std::uint64_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

bool hasDrive(std::string_view path) { return path.size() >= 2 && path[1] == ':'; }

std::string joinPath(const std::string& directory, const std::string& name) {
    if (directory.empty() || directory.back() == '\\' || directory.back() == ':') return directory + name;
    return directory + "\\" + name;
}

// "NAME.EXT" with the extension replaced: everything from the first "." goes.
std::string withExtension(const std::string& name, const std::string& extension) {
    return name.substr(0, name.find('.')) + "." + extension;
}

// The path probe's answer for a directory named with or without its closing backslash.
bool isDirectory(Run& run, const std::string& dosPath) {
    std::string path = dosPath;
    if (path.size() > 3 && path.back() == '\\') path.pop_back();
    return core::pathProbe(run, path) == 'D';
}

std::optional<std::string> outputDirectory(Run& run) {
    auto& files = run.machine.files();
    if (given(run, opt::OUTDIR)) {
        const std::string directory = option(run, "OUTDIR");
        if (!isDirectory(run, directory)) {
            core::report(run, msg::DirectoryMissing, directory);
            return std::nullopt;
        }
        return directory;
    }
    const char drive = files.currentDrive();
    return std::string(1, drive) + ":" + files.currentDirectory(drive);
}

bool enoughSpace(Run& run, const std::string& directory) {
    if (!given(run, opt::NEEDSPACE)) return true;
    const std::uint64_t needed = std::strtoull(option(run, "NEEDSPACE").c_str(), nullptr, 10) * 1000;
    auto& files = run.machine.files();
    const char drive = hasDrive(directory) ? upperCase(directory.substr(0, 1))[0] : files.currentDrive();
    const auto space = files.freeSpace(drive);
    const std::uint64_t free = space ? space->free : 0;
    if (free >= needed) return true;
    core::report(
        run, msg::NotEnoughSpace,
        "Need " + grouped(needed) + " bytes on " + std::string(1, drive) + ":  - Only " + grouped(free) + " free.");
    return false;
}

// A name DOS would refuse to create ("*.DBF", "A?B") is never made on the host either.
bool creatable(Run& run, const std::string& path) {
    const std::string name = path.substr(path.find_last_of("\\:") + 1);
    if (platform::dosnames::isValid83(name)) return true;
    core::report(run, msg::OpenOrReadError, path, std::to_string(ENOENT));
    return false;
}

bool exists(Run& run, const std::string& path) { return run.machine.files().attributes(path).has_value(); }

// The existing-file rule: a file of that name is extended with APPEND, replaced with
// OVERWRITE (unless its value begins with N), else refused with message 45.
bool mayUse(Run& run, const std::string& path) {
    const char found = core::pathProbe(run, path);
    if (found == ' ') return true;
    if (found == 'D') {
        core::report(run, msg::InternalError, "output path is a directory: " + path);
        return false;
    }
    if (given(run, opt::APPEND)) return true;
    if (given(run, opt::OVERWRITE) && upperCase(option(run, "OVERWRITE")).rfind('N', 0) != 0) return true;
    core::report(run, msg::FileExists, path);
    return false;
}

std::optional<std::string> tempName(Run& run, const std::string& directory, const std::string& extension) {
    for (int n = 0; n < TempNames; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "QOR%05d", n);
        const std::string path = joinPath(directory, std::string(name) + "." + extension);
        if (!exists(run, path)) return path;
    }
    core::report(run, msg::InternalError, "no free $TEMP name in " + directory);
    return std::nullopt;
}

std::optional<std::string> identityName(Run& run, const std::string& field, const std::string& directory,
                                        const std::string& extension) {
    std::string name = identity::identityStampValue(run, field, 99).substr(0, 8);
    std::erase(name, ' ');
    if (name.empty()) {
        core::report(run, msg::NoIdForFilename);
        return std::nullopt;
    }
    const std::string path = joinPath(directory, upperCase(name) + "." + extension);
    if (!creatable(run, path) || !mayUse(run, path)) return std::nullopt;
    return path;
}

// A FILENAME or BATFILENAME value that names a directory of its own: with OUTDIR only its
// name counts; without OUTDIR a value with a drive or a leading backslash is a path of its
// own, and a relative one lies in the current directory.
struct NamePlace {
    std::string directory;
    std::string name;
};

NamePlace placeName(Run& run, const std::string& value, const std::string& directory) {
    const auto slash = value.rfind('\\');
    const std::size_t colon = hasDrive(value) ? 2 : 0;
    const std::size_t nameStart = slash == std::string::npos ? colon : slash + 1;
    std::string name = value.substr(nameStart);
    if (given(run, opt::OUTDIR) || nameStart == 0) return {directory, name.substr(0, 15)};
    std::string own = value.substr(0, nameStart);
    if (own.size() > 3 && own.back() == '\\') own.pop_back();
    if (own.front() == '\\' || hasDrive(own)) return {own, name};
    return {joinPath(directory, own), name};
}

// A FILENAME or BATFILENAME without a name part ("", ".DBF", "C:\\SUB\\", "..") opens
// nothing; the user is told which value was refused instead of seeing a run that did nothing.
std::optional<std::string> refuseNameless(Run& run, const std::string& value) {
    core::report(run, msg::OpenOrReadError, value, std::to_string(ENOENT));
    return std::nullopt;
}

std::string baseName(const Run& run) {
    const DatasetKind kind = datasetKindOf(run, run.output.kind);
    return "QOR" + std::string(kindSuffix(kind));
}

}  // namespace

std::string defaultExtension(const Run& run, OutputType type) {
    if (type == OutputType::Paradox) return "DB";
    if (type == OutputType::Batch) return run.machine.dos().dosVersion().major >= 10 ? "CMD" : "BAT";
    return std::string(core::fileTypeExtension(type));
}

std::optional<std::string> buildOutputPath(Run& run) {
    const auto directory = outputDirectory(run);
    if (!directory || !enoughSpace(run, *directory)) return std::nullopt;
    const std::string extension = defaultExtension(run, run.output.type);

    NamePlace place{*directory, baseName(run)};
    const bool batch = run.output.type == OutputType::Batch;
    const int nameOption = batch ? opt::BATFILENAME : opt::FILENAME;
    if (given(run, nameOption)) {
        const std::string value = upperCase(option(run, batch ? "BATFILENAME" : "FILENAME"));
        if (!batch && value == "$TEMP") return tempName(run, *directory, extension);
        if (!batch && (value == "$COMPID" || value == "$USERID" || value == "$USERNAME"))
            return identityName(run, value.substr(1), *directory, extension);
        place = placeName(run, value, *directory);
        // A name part longer than DOS keeps is cut as DOS cuts it when the file is made.
        const std::string namePart = place.name.substr(0, place.name.find('.'));
        if (namePart.empty()) return refuseNameless(run, value);
        place.name = namePart.substr(0, 8);
    }
    const std::string path = joinPath(place.directory, withExtension(place.name, extension));
    if (!creatable(run, path) || !mayUse(run, path)) return std::nullopt;
    return path;
}

}  // namespace qor::output

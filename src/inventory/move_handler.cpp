// MOVEME: the first selected file's directory becomes the current directory, and the run
// ends. A program cannot change its parent shell's directory, so the host path of the
// directory is also written to the file QORCDFILE names, for a shell function to change to.
#include "core/messages.h"
#include "core/run.h"
#include "inventory/file_listing.h"
#include "inventory/listing_screen.h"
#include "platform/file.h"

#include <string>

namespace qor::inventory {
namespace {

constexpr const char* CdFileVariable = "QORCDFILE";

void writeCdFile(Run& run, const std::string& dosDirectory) {
    std::optional<std::string> file = run.machine.dos().getEnv(CdFileVariable);
    if (!file || file->empty()) return;
    std::optional<std::string> host = run.machine.files().hostPath(dosDirectory);
    if (!host) return;
    std::unique_ptr<platform::File> out = platform::openHostFile(*file, platform::OpenMode::Create);
    if (!out || !out->write(*host) || !out->close()) core::report(run, msg::OpenError, *file);
}

}  // namespace

void moveToDirectory(Run& run, const DirectoryNode& directory) {
    const std::string drive = std::string(1, directory.drive) + ":";
    std::string path = directory.path.empty() ? "\\" : directory.path;
    if (path.size() >= 2 && path.back() == '\\') path.pop_back();
    writeOut(run, "\r" + std::string(68, ' ') + "\r");
    core::report(run, msg::MovingTo, drive, path);
    platform::DosFileSystem& files = run.machine.files();
    files.setCurrentDrive(directory.drive);
    files.changeDirectory(drive + path);
    writeCdFile(run, drive + path);
    throw RunExit{0};
}

}  // namespace qor::inventory

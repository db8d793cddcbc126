/*
 * Lays out a simulated PC on disk, with its profile beside the folders that serve as drives, and
 * then either loads it in this process or points a run of the program at it. Both ways read the
 * same profile file, so a rewritten profile applies to the next load or run.
 */
#include "support/sim_pc.h"

namespace qortest {

std::unique_ptr<qor::platform::Machine> profileMachine(const std::string& profileText, const TempDir& dir) {
    const auto path = dir / "machine.ini";
    writeFile(path, profileText);
    return qor::platform::loadProfileMachine(path.string());
}

std::string bareDosProfile(const std::string& extra) {
    // [drives] comes last so that extra can start with another drive, such as "D = d\n".
    return "[machine]\nbase = bare\n[dos]\nversion = 6.20\ncurrent = C:\\\n[drives]\nC = c\n" + extra;
}

std::string fixtureText(const std::string& name) { return readFile(fixture(name)); }

SimPc::SimPc(const std::string& profileText, const std::vector<std::string>& folders, const std::string& profileName)
    : profileName_(profileName) {
    for (const std::string& folder : folders) std::filesystem::create_directories(dir / folder);
    writeProfile(profileText);
}

void SimPc::writeProfile(const std::string& profileText) const { writeFile(profilePath(), profileText); }

void SimPc::file(const std::string& relative, std::uintmax_t size, const std::string& stamp) const {
    writeFile(dir / relative, "");
    std::filesystem::resize_file(dir / relative, size);
    // The date is set last, since writing and resizing both change it.
    touch(relative, stamp);
}

// Adding an entry to the folder later changes its date again, so fill it first.
void SimPc::folder(const std::string& relative, const std::string& stamp) const {
    std::filesystem::create_directories(dir / relative);
    touch(relative, stamp);
}

void SimPc::touch(const std::string& relative, const std::string& stamp) const {
    // Both texts stand in single quotes and must not contain one.
    runShell("touch -d '" + stamp + "' '" + (dir / relative).string() + "'");
}

RunOptions SimPc::runOptions(std::map<std::string, std::string> env) const {
    RunOptions options;
    options.cwd = cwd.empty() ? dir.path() : cwd;
    // Set after the caller's variables, so this PC's profile replaces any QORMACHINE among them.
    env["QORMACHINE"] = profilePath().string();
    options.env = std::move(env);
    return options;
}

RunResult SimPc::qor(const std::vector<std::string>& args, std::map<std::string, std::string> env) const {
    return runQor(args, runOptions(std::move(env)));
}

std::unique_ptr<qor::platform::Machine> SimPc::loadMachine() const {
    return qor::platform::loadProfileMachine(profilePath().string());
}

}  // namespace qortest

// A simulated PC for tests: a machine profile in a temporary folder beside the host folders
// of its drives, loaded as a machine in this process or named by QORMACHINE for a run of the
// qor binary.
#pragma once

#include "platform/machine.h"
#include "support/test_support.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qortest {

// Writes the profile text to dir/"machine.ini" and loads it. Drive host directories are
// relative to dir; the test creates them. Throws ProfileError when the text does not parse.
std::unique_ptr<qor::platform::Machine> profileMachine(const std::string& profileText, const TempDir& dir);

// A bare DOS 6.20 PC with drive C: (host folder "c", current C:\), then `extra` (further
// keys of [drives], or further sections).
std::string bareDosProfile(const std::string& extra = "");

// The profile of tests/fixtures/<name>.
std::string fixtureText(const std::string& name);

class SimPc {
public:
    // `folders`: host folders made under dir before anything runs (drive roots, shares);
    // `profileName`: the profile's file name in dir.
    explicit SimPc(const std::string& profileText = bareDosProfile(), const std::vector<std::string>& folders = {"c"},
                   const std::string& profileName = "machine.ini");

    void writeProfile(const std::string& profileText) const;
    std::filesystem::path profilePath() const { return dir / profileName_; }
    std::filesystem::path host(const std::string& relative) const { return dir / relative; }

    // A file of `size` bytes (sparse) and a folder, dated `stamp` (touch -d form).
    void file(const std::string& relative, std::uintmax_t size = 1, const std::string& stamp = kStamp) const;
    void folder(const std::string& relative, const std::string& stamp = kStamp) const;
    void touch(const std::string& relative, const std::string& stamp) const;

    // What a run of qor on this PC gets: QORMACHINE, the working directory `cwd` (empty: dir)
    // and the variables of `env`.
    RunOptions runOptions(std::map<std::string, std::string> env = {}) const;
    RunResult qor(const std::vector<std::string>& args, std::map<std::string, std::string> env = {}) const;

    // The profile loaded in this process.
    std::unique_ptr<qor::platform::Machine> loadMachine() const;

    static constexpr const char* kStamp = "1993-03-01 13:45";

    TempDir dir;
    std::filesystem::path cwd;

private:
    std::string profileName_;
};

}  // namespace qortest

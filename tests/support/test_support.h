// Shared test helpers: temporary folders, files, and running the qor binary as a user does.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qortest {

// A fresh temporary folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& path, const std::string& content);
std::string readFile(const std::filesystem::path& path);

struct RunResult {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

struct RunOptions {
    std::filesystem::path cwd;               // empty: current directory
    std::map<std::string, std::string> env;  // added to a clean environment
    std::string stdinText;                   // fed to standard input
    int timeoutSeconds = 60;
};

// Runs the qor binary (QOR_BIN) with the arguments, in a clean environment that holds only
// PATH, HOME and the given variables. Standard output and error go to pipes, so neither is
// a terminal.
RunResult runQor(const std::vector<std::string>& args, const RunOptions& options = {});

// Runs qor-signatures (QOR_SIGNATURES_BIN) the same way; a PATH in the options replaces the
// test's own.
RunResult runSignatureTool(const std::vector<std::string>& args, const RunOptions& options = {});

// Path of a fixture under tests/fixtures.
std::filesystem::path fixture(const std::string& relative);
// Path under ../shared.
std::filesystem::path shared(const std::string& relative);

// Runs a shell command, returns its exit code and standard output.
RunResult runShell(const std::string& command);

}  // namespace qortest

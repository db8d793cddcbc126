// A DOS file system over a fresh temporary tree, for the file layer's tests.
#pragma once

#include "platform/dos_files.h"
#include "support/test_support.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qortest {

struct DosTree {
    TempDir temp;
    std::filesystem::path c = temp / "c";
    std::filesystem::path d = temp / "d";

    DosTree() {
        std::filesystem::create_directories(c);
        std::filesystem::create_directories(d);
    }

    std::unique_ptr<qor::platform::DosFileSystem> mount(const std::string& current = "") const {
        std::vector<qor::platform::DriveMapping> drives(2);
        drives[0].letter = 'C';
        drives[0].hostRoot = c.string();
        drives[1].letter = 'D';
        drives[1].hostRoot = d.string();
        return std::make_unique<qor::platform::DosFileSystem>(drives, current);
    }
};

// Every record a find first / find next sequence returns, by name.
inline std::map<std::string, qor::platform::FindRecord> findAll(qor::platform::DosFileSystem& fs,
                                                                const std::string& pattern, std::uint8_t search) {
    std::map<std::string, qor::platform::FindRecord> out;
    auto s = fs.findFirst(pattern, search);
    if (!s) return out;
    qor::platform::FindRecord r;
    while (s->next(r)) out[r.name] = r;
    return out;
}

inline std::vector<std::string> namesOf(const std::map<std::string, qor::platform::FindRecord>& found) {
    std::vector<std::string> out;
    for (const auto& [name, record] : found) out.push_back(name);
    return out;
}

// Runs `check` as the unprivileged user 65534 when the tests run as root, since permissions
// do not stop root (in a child process); the result is the check's.
inline bool asUnprivileged(const std::function<bool()>& check) {
    if (geteuid() != 0) return check();
    pid_t child = fork();
    if (child == 0) {
        bool ok = setgid(65534) == 0 && setuid(65534) == 0 && check();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace qortest

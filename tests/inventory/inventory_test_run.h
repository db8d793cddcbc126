// A simulated PC for the file inventory tests: the profile tests/fixtures/inventory/pc.ini
// copied into a temporary folder with its drive folders, files made there with the sizes and
// dates a test needs, and `qor` run against it.
#pragma once

#include "support/screen.h"
#include "support/capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qortest {

struct Pc {
    Pc() {
        for (const char* d : {"a", "c", "d", "f"}) std::filesystem::create_directories(dir / d);
        writeFile(dir / "pc.ini", readFile(fixture("inventory/pc.ini")));
    }

    // A file of `size` bytes (sparse) dated 1993-03-01 13:45 unless `stamp` says otherwise
    // (touch -d form).
    void file(const std::string& relative, std::uintmax_t size = 1, const std::string& stamp = "1993-03-01 13:45") {
        writeFile(dir / relative, "");
        std::filesystem::resize_file(dir / relative, size);
        touch(relative, stamp);
    }
    void folder(const std::string& relative, const std::string& stamp = "1993-03-01 13:45") {
        std::filesystem::create_directories(dir / relative);
        touch(relative, stamp);
    }
    void touch(const std::string& relative, const std::string& stamp) {
        runShell("touch -d '" + stamp + "' '" + (dir / relative).string() + "'");
    }

    RunResult qor(const std::vector<std::string>& args, std::map<std::string, std::string> env = {}) {
        RunOptions options;
        options.cwd = dir.path();
        env["QORMACHINE"] = (dir / "pc.ini").string();
        options.env = env;
        return runQor(args, options);
    }

    TempDir dir;
};

}  // namespace qortest

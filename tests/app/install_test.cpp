// The install rules: PREFIX and DESTDIR are honoured, and the installed tree holds the binary,
// the manual page, the documents and the completion script.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using qortest::RunResult;
using qortest::TempDir;

// Installs the build tree with cmake into a temporary staging root and then looks at the result:
// which files are there, what the installed program answers to --version, and how the unpacked
// manual page begins. The build tree is the folder of the binary QOR_BIN names, or the relative
// folder build when that variable is unset. Each later check reads the staged tree, so a failed
// install ends the test at once.
fs::path buildDirectory() {
    const char* bin = std::getenv("QOR_BIN");
    return bin ? fs::path(bin).parent_path() : fs::path("build");
}

TEST(Install, PrefixAndDestdirPlaceEveryFile) {
    TempDir dir;
    const RunResult r = qortest::runShell("DESTDIR='" + (dir / "root").string() + "' cmake --install '" +
                                          buildDirectory().string() + "' --prefix /opt/qor >/dev/null 2>&1");
    ASSERT_EQ(r.exitCode, 0);
    // DESTDIR goes in front of the absolute prefix, so /opt/qor becomes root/opt/qor inside the
    // temporary folder.
    const fs::path prefix = dir / "root" / "opt" / "qor";
    for (const char* file :
         {"bin/qor", "share/man/man1/qor.1.gz", "share/doc/qor/guide.md", "share/doc/qor/machine-profile.md",
          "share/doc/qor/README.md", "share/bash-completion/completions/qor"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    const RunResult version = qortest::runShell("'" + (prefix / "bin" / "qor").string() + "' --version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("qor 1.70B\n", 0), 0u);
    const RunResult page =
        qortest::runShell("gzip -dc '" + (prefix / "share/man/man1/qor.1.gz").string() + "' | head -c 2");
    // A dot and a backslash begin a roff comment line, so the page unpacks to roff source.
    EXPECT_EQ(page.out, ".\\");
}

}  // namespace

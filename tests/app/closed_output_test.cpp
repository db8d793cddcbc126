// A reader of standard output that goes away (`qor ... | head`) ends no run: the data file
// is written whole and the run ends normally; a report without a reader is dropped.
#include "support/capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs qor with the arguments, its standard output a pipe whose reader has gone; the exit
// status as the shell gives it (128 + the signal for a run a signal ended).
std::string statusWithClosedOutput(const fs::path& dir, const std::string& args) {
    const std::string qor = std::getenv("QOR_BIN") ? std::getenv("QOR_BIN") : "build/qor";
    const auto r = qortest::runShell("cd '" + dir.string() + "' && { sleep 0.3; env -i PATH=/usr/bin:/bin '" + qor +
                                     "' " + args + " 2>/dev/null; echo $? > status; } | true; cat status");
    return r.out;
}

TEST(ClosedOutput, TheRunFinishesItsDataFileAndEndsNormally) {
    qortest::TempDir dir;
    constexpr int Files = 1500;
    fs::create_directories(dir / "tree");
    fs::create_directories(dir / "out");
    for (int i = 0; i < Files; ++i) qortest::writeFile(dir / "tree" / ("F" + std::to_string(i) + ".TXT"), "x");
    const std::string tree = (dir / "tree").string(), out = (dir / "out").string();

    EXPECT_EQ(statusWithClosedOutput(dir.path(), "FILES '" + tree + "' /DBASE '/OUTDIR=" + out + "'"), "0\n");
    const auto count = qortest::python("from dbfread import DBF\nprint(len(DBF('" +
                                       (dir / "out" / "QORFILES.DBF").string() + "')))\n");
    EXPECT_EQ(count.out, std::to_string(Files) + "\n");

    EXPECT_EQ(statusWithClosedOutput(dir.path(), "FILES '" + tree + "'"), "0\n");
}

}  // namespace

// A run that is to replace an existing output file but ends while its writer opens the file,
// before the writer has made or emptied it, leaves the file as it was: the take-back of the
// abnormal end deletes only a file this run has written.
#include "output/dataset.h"
#include "output/output_lifecycle.h"
#include "output_test_run.h"
#include "support/sim_pc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace qor;

namespace {

// A name the program refuses to write, a symbolic link in place of the output file: the run
// ends with message 96 and neither the link nor the file it names changes, in every format.
TEST(FailedOpen, ALinkInPlaceOfTheFileToReplaceStaysWithWhatItNames) {
    const struct {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"QORINV.DBF", {"STATUS", "/NOHW", "/FILETYPE=DBASE"}},
        {"QORINV.ASC", {"STATUS", "/NOHW", "/FILETYPE=ASCII"}},
        {"QORINV.WK1", {"STATUS", "/NOHW", "/FILETYPE=LOTUS"}},
        {"QORBATCH.BAT", {"FILES", "C:\\*.*", "/FILETYPE=BATCH"}},
        {"QORINV.JSL", {"STATUS", "/NOHW", "/FILETYPE=JSONL"}},
        {"QORINV.DB", {"STATUS", "/NOHW", "/FILETYPE=SQLITE"}},
    };
    for (const auto& c : cases) {
        qortest::SimPc pc;
        pc.cwd = pc.dir / "c";
        const fs::path target = pc.dir / "elsewhere.dat";
        const fs::path link = pc.dir / "c" / c.name;
        qortest::writeFile(target, "another program's file\r\n");
        fs::create_symlink(target, link);
        std::vector<std::string> args = c.args;
        args.push_back("/OVERWRITE");
        const auto r = pc.qor(args);
        EXPECT_NE(r.exitCode, 0) << c.name << "\n" << r.err;
        EXPECT_NE(r.err.find(std::string("ERROR 96 - Refused file C:\\") + c.name), std::string::npos) << c.name << "\n"
                                                                                                       << r.err;
        std::error_code noLink;
        EXPECT_EQ(fs::read_symlink(link, noLink), target) << c.name << ": the link is gone or replaced\n" << r.err;
        EXPECT_EQ(qortest::readFile(target), "another program's file\r\n") << c.name;
    }
}

// An error inside the writer's open that ONERROR=Q makes the end of the run: a field the
// format cannot take. The old file keeps every byte; the next run that can write replaces it.
TEST(FailedOpen, AnErrorThatEndsTheRunInTheOpenLeavesTheOldFile) {
    const struct {
        const char* label;
        core::OutputType type;
        const char* name;
        char fieldType;
        int width;
    } cases[] = {
        {"dBASE field wider than a C field can be", core::OutputType::Dbase, "QORINV.DBF", 'C', 300},
        {"SQLite field without a column", core::OutputType::Sqlite, "QORINV.DB", 'C', 10},
    };
    for (const auto& c : cases) {
        qortest::OutputRun t;
        const fs::path file = t.host("c", c.name);
        const std::string old = "an earlier run's file, not touched";
        qortest::writeFile(file, old);
        t.set("OVERWRITE");
        t.set("ONERROR", "Q");
        t.output(c.type, core::DatasetKind::Status);
        ASSERT_TRUE(output::addbasefield(*t.run, "NOSUCHFLD", c.fieldType, c.width, 0)) << c.label;
        bool ended = false;
        const std::string err = qortest::stderrOf([&] {
            try {
                output::openOutputFile(*t.run);
            } catch (const RunExit&) {
                ended = true;
            }
        });
        EXPECT_TRUE(ended) << c.label << "\n" << err;
        EXPECT_FALSE(output::discardOutput(*t.run)) << c.label;
        EXPECT_EQ(qortest::readFile(file), old) << c.label << "\n" << err;
        if (!fs::exists(file)) continue;

        qortest::OutputRun next;
        fs::copy_file(file, next.host("c", c.name));
        next.set("OVERWRITE");
        next.output(c.type, core::DatasetKind::Status);
        qortest::stderrOf([&] {
            ASSERT_TRUE(output::openbasedata(*next.run)) << c.label;
            next.status(1, "the next run");
            output::closebasedata(*next.run);
        });
        const std::string replaced = qortest::readFile(next.host("c", c.name));
        EXPECT_EQ(replaced.find(old), std::string::npos) << c.label;
        EXPECT_NE(replaced.find("the next run"), std::string::npos) << c.label;
    }
}

}  // namespace

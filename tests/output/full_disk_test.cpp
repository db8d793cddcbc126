// A full disk under the output file: a run that cannot write its records completely ends
// abnormally (exit code not 0, the system's error text, no count line) and leaves the file
// byte for byte as it was, or no file at all when it was to be new; with room again, the next
// run appends and the file reads back in an independent reader.
//
// The disk is a small tmpfs in the test process's own mount namespace; without root the
// tests are skipped.
#include "support/capture.h"
#include "support/fault_support.h"
#include "support/sim_pc.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

constexpr std::uint64_t DiskBytes = 1024 * 1024;
constexpr int EnvironmentStrings = 450;  // each a status record: a run of about 80 KB

struct FullDiskSite : qortest::SimPc {
    FullDiskSite() : SimPc("", {}) {
        why = qortest::mountSmallDisk(disk, DiskBytes);
        writeProfile("[machine]\nbase = bare\n[dos]\nversion = 6.20\ncurrent = C:\\\n[drives]\nC = " + disk.string() +
                     "\n");
        cwd = disk;
        std::map<std::string, std::string> fill;
        for (int i = 0; i < EnvironmentStrings; ++i) fill["QORFILL" + std::to_string(i)] = std::string(150, 'v');
        options = runOptions(fill);
    }
    ~FullDiskSite() {
        if (why.empty()) qortest::unmountDisk(disk);
    }

    qortest::RunResult status(const std::string& type, bool append, bool savefile = false) {
        std::vector<std::string> args{"STATUS", "ENV", "/FILETYPE=" + type, "/NOHW"};
        if (append) args.push_back("/APPEND");
        if (savefile) args.push_back("/SAVEFILE");
        return qortest::runQor(args, options);
    }

    // Names the program left on the disk besides the output file and the filler: staging
    // files, copy notes.
    std::vector<std::string> strays(const std::string& output) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(disk)) {
            const std::string name = entry.path().filename().string();
            if (name != output && name != "FILLER") names.push_back(name);
        }
        return names;
    }

    std::filesystem::path disk = dir / "disk";
    std::string why;
    qortest::RunOptions options;
};

struct Format {
    const char* type;
    const char* file;
};
constexpr Format Formats[] = {{"DBASE", "QORINV.DBF"},
                              {"ASCII", "QORINV.ASC"},
                              {"LOTUS", "QORINV.WK1"},
                              {"JSONL", "QORINV.JSL"},
                              {"SQLITE", "QORINV.DB"}};

// Records an independent reader finds in the file: python3-dbfread for .DBF, ssconvert for
// worksheets (rows below the two header rows), python3's json for JSON Lines (every line one
// object), the sqlite3 shell for SQLite, CR LF lines for delimited text.
long recordsIn(const std::filesystem::path& file, const std::string& type) {
    if (type == "DBASE") {
        auto r = qortest::python("from dbfread import DBF\nprint(len(list(DBF('" + file.string() + "'))))\n");
        return r.exitCode == 0 ? std::stol(r.out) : -1;
    }
    if (type == "SQLITE") {
        auto r = qortest::runShell("sqlite3 '" + file.string() + "' 'SELECT count(*) FROM status' 2>/dev/null");
        return r.exitCode == 0 ? std::stol(r.out) : -1;
    }
    if (type == "LOTUS") {
        const auto csv = file.parent_path().parent_path() / "sheet.csv";
        auto r = qortest::runShell("ssconvert '" + file.string() + "' '" + csv.string() + "' 2>/dev/null");
        if (r.exitCode != 0) return -1;
        const std::string text = qortest::readFile(csv);
        return static_cast<long>(std::count(text.begin(), text.end(), '\n')) - 2;
    }
    if (type == "JSONL") {
        auto r = qortest::python("import json\ntext = open('" + file.string() +
                                 "', encoding='utf-8').read()\n"
                                 "lines = text.split('\\n')[:-1]\n"
                                 "ok = text.endswith('\\n') and all(isinstance(json.loads(l), dict) for l in lines)\n"
                                 "print(len(lines) if ok else -1)\n");
        return r.exitCode == 0 ? std::stol(r.out) : -1;
    }
    const std::string text = qortest::readFile(file);
    std::size_t crlf = 0;
    for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++crlf;
    const auto lineFeeds = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    return crlf * 2 == lineFeeds + crlf ? static_cast<long>(crlf) : -1;
}

void expectAbnormalEnd(const qortest::RunResult& r, const std::string& what) {
    EXPECT_NE(r.exitCode, 0) << what << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << what << r.err;
    EXPECT_EQ(r.err.find("Number of records added to datafile"), std::string::npos) << what << r.err;
}

}  // namespace

// An append that finds no room, and one that finds room for the run's staging file but not
// for the copy into the shared file: either way the file stays as it was.
TEST(FullDisk, AnAppendThatCannotBeWrittenLeavesTheFileAsItWasAndTheNextOneWorks) {
    for (const Format& f : Formats) {
        for (std::uint64_t leaveFree : {std::uint64_t{0}, std::uint64_t{120 * 1024}}) {
            FullDiskSite site;
            if (!site.why.empty()) GTEST_SKIP() << site.why;
            const std::string what = std::string(f.type) + " with " + std::to_string(leaveFree) + " bytes free: ";
            const auto file = site.disk / f.file;
            ASSERT_EQ(site.status(f.type, false).exitCode, 0) << what;
            const long perRun = recordsIn(file, f.type);
            ASSERT_GT(perRun, EnvironmentStrings) << what;
            const std::string before = qortest::readFile(file);

            qortest::fillDisk(site.disk / "FILLER", leaveFree);
            const auto full = site.status(f.type, true);
            expectAbnormalEnd(full, what);
            EXPECT_EQ(qortest::readFile(file), before) << what;
            EXPECT_EQ(site.strays(f.file), std::vector<std::string>{}) << what;

            std::filesystem::remove(site.disk / "FILLER");
            const auto again = site.status(f.type, true);
            EXPECT_EQ(again.exitCode, 0) << what << again.err;
            EXPECT_NE(again.err.find("Number of records added to datafile - " + std::to_string(perRun)),
                      std::string::npos)
                << what << again.err;
            EXPECT_EQ(recordsIn(file, f.type), 2 * perRun) << what;
        }
    }
}

// A new file on a full disk is not left behind, empty or half written.
TEST(FullDisk, ANewFileThatCannotBeWrittenIsNotLeftBehind) {
    for (const Format& f : Formats) {
        for (std::uint64_t leaveFree : {std::uint64_t{0}, std::uint64_t{40 * 1024}}) {
            FullDiskSite site;
            if (!site.why.empty()) GTEST_SKIP() << site.why;
            const std::string what = std::string(f.type) + " with " + std::to_string(leaveFree) + " bytes free: ";
            qortest::fillDisk(site.disk / "FILLER", leaveFree);
            const auto full = site.status(f.type, false);
            expectAbnormalEnd(full, what);
            EXPECT_EQ(site.strays(""), std::vector<std::string>{}) << what;

            std::filesystem::remove(site.disk / "FILLER");
            const auto again = site.status(f.type, false);
            EXPECT_EQ(again.exitCode, 0) << what << again.err;
            EXPECT_GT(recordsIn(site.disk / f.file, f.type), EnvironmentStrings) << what;
        }
    }
}

// SAVEFILE keeps the records of an abnormal end, but a write failure stays one whatever it
// says: an append leaves the file as it was, a new file is not left behind, no count line.
TEST(FullDisk, SavefileKeepsNothingOfARunWhoseWritesFailed) {
    for (const Format& f : Formats) {
        for (const bool append : {true, false}) {
            FullDiskSite site;
            if (!site.why.empty()) GTEST_SKIP() << site.why;
            const std::string what = std::string(f.type) + (append ? " append: " : " new: ");
            const auto file = site.disk / f.file;
            std::string before;
            if (append) {
                ASSERT_EQ(site.status(f.type, false).exitCode, 0) << what;
                before = qortest::readFile(file);
            }
            qortest::fillDisk(site.disk / "FILLER", 0);
            expectAbnormalEnd(site.status(f.type, append, true), what);
            if (append) {
                EXPECT_EQ(qortest::readFile(file), before) << what;
            }
            EXPECT_EQ(site.strays(append ? f.file : ""), std::vector<std::string>{}) << what;
        }
    }
}

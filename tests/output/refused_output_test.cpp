// Output files the run must not write: read-only ones, and names DOS could not create.
// Each is refused with message 20 and leaves the folder as it was.
#include "support/sim_pc.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A bare DOS PC, qor run in the host folder of C:.
struct Site : qortest::SimPc {
    Site() {
        cwd = dir / "c";
        options = runOptions();
    }
    // Lists the top level of C: only, folders included; what lies inside a folder does not show.
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "c"))
            names.insert(entry.path().filename().string());
        return names;
    }
    qortest::RunOptions options;
};

// An empty dBASE III file with the fields given as name, type, width.
std::string emptyTable(const std::vector<std::tuple<std::string, char, int>>& fields) {
    // The length covers the 32-byte file header, 32 bytes for each field and the closing carriage
    // return: two fields give 32 + 64 + 1 = 97.
    const int headerLength = 32 + 32 * static_cast<int>(fields.size()) + 1;
    // Starts at 1 for the deletion flag that leads every dBASE record; widths 6 and 2 give a
    // record length of 9.
    int recordLength = 1;
    for (const auto& f : fields) recordLength += std::get<2>(f);
    std::string bytes = {'\x03', 93, 3, 1, 0, 0, 0, 0};
    // Both lengths are stored as 16-bit numbers, low byte first. With the 8 bytes before them and
    // the 20 zeros after them the file header comes to 32 bytes.
    bytes += {static_cast<char>(headerLength & 0xFF), static_cast<char>(headerLength >> 8),
              static_cast<char>(recordLength & 0xFF), static_cast<char>(recordLength >> 8)};
    bytes.append(20, '\0');
    for (const auto& [name, type, width] : fields) {
        std::string descriptor = name;
        // The name takes 11 bytes padded with zeros; type, 4 filler bytes, width and 15 more bring
        // the descriptor to the 32 that headerLength counts on.
        descriptor.resize(11, '\0');
        descriptor += type;
        descriptor.append(4, '\0');
        // The width is a single byte, so a field can be at most 255 wide; 150 keeps its bit
        // pattern even where char is signed.
        descriptor += static_cast<char>(width);
        descriptor.append(15, '\0');
        bytes += descriptor;
    }
    return bytes + "\r\x1a";
}

}  // namespace

// Each case gives one field a type other than the N for ID and C for VALUE that the run expects.
// The refusal shows in the message and in the unchanged bytes, not in the exit code, which stays
// 0.
TEST(RefusedOutput, AppendingIntoFieldsOfAnotherTypeIsRefused) {
    const struct {
        std::vector<std::tuple<std::string, char, int>> fields;
        const char* complaint;
    } cases[] = {
        {{{"ID", 'N', 6}, {"VALUE", 'N', 2}}, "field VALUE is of type N, not C"},
        {{{"ID", 'D', 8}, {"VALUE", 'C', 150}}, "field ID is of type D, not N"},
        {{{"ID", 'N', 6}, {"VALUE", 'L', 1}}, "field VALUE is of type L, not C"},
    };
    for (const auto& c : cases) {
        Site site;
        const auto path = site.dir / "c" / "QORINV.DBF";
        const std::string table = emptyTable(c.fields);
        qortest::writeFile(path, table);
        const auto result = qortest::runQor({"STATUS", "/FILETYPE=DBASE", "/NOHW", "/APPEND"}, site.options);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.err.find(c.complaint), std::string::npos) << c.complaint << result.err;
        EXPECT_EQ(qortest::readFile(path), table) << c.complaint;
    }
}

TEST(RefusedOutput, AReadOnlyOutputFileIsNeitherExtendedNorReplaced) {
    const struct {
        const char* type;
        const char* name;
    } types[] = {{"DBASE", "QORINV.DBF"}, {"ASCII", "QORINV.ASC"}, {"LOTUS", "QORINV.WK1"}};
    for (const auto& t : types) {
        // Each pair of type and option gets a fresh site, so no run meets a file that an earlier
        // one has touched.
        for (const char* existing : {"/APPEND", "/OVERWRITE"}) {
            Site site;
            const auto path = site.dir / "c" / t.name;
            qortest::writeFile(path, "other runs' records");
            // This replaces the whole mode, leaving the owner read access and nobody write access.
            std::filesystem::permissions(path, std::filesystem::perms::owner_read);
            const auto result =
                qortest::runQor({"STATUS", std::string("/FILETYPE=") + t.type, "/NOHW", existing}, site.options);
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_NE(result.err.find("ERROR 20 - Error opening or reading file/device (C:\\" + std::string(t.name)),
                      std::string::npos)
                << t.type << ' ' << existing << result.err;
            EXPECT_EQ(qortest::readFile(path), "other runs' records") << t.type << ' ' << existing;
        }
    }
}

TEST(RefusedOutput, FileNamesWithoutANameOrWithWildcardsAreReported) {
    // The values cover an empty name, an extension alone, a folder without a file name, and both
    // wildcards. The second word of each is the one under test and labels the failures.
    const std::vector<std::string> values[] = {
        {"/FILETYPE=DBASE", "/FILENAME="},          {"/FILETYPE=DBASE", "/FILENAME=.DBF"},
        {"/FILETYPE=ASCII", "/FILENAME=C:\\SUB\\"}, {"/FILETYPE=DBASE", "/FILENAME=*.DBF"},
        {"/FILETYPE=ASCII", "/FILENAME=A?B"},       {"/FILETYPE=BATCH", "/BATFILENAME=.X"},
    };
    for (const auto& words : values) {
        Site site;
        std::filesystem::create_directories(site.dir / "c" / "SUB");
        const auto before = site.files();
        std::vector<std::string> args = {"STATUS", "/NOHW"};
        args.insert(args.end(), words.begin(), words.end());
        const auto result = qortest::runQor(args, site.options);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.err.find("ERROR 20 - Error opening or reading file/device"), std::string::npos)
            << words[1] << result.err;
        EXPECT_EQ(result.err.find("Created Datafile"), std::string::npos) << words[1] << result.err;
        EXPECT_EQ(site.files(), before) << words[1];
        // The listing compared above does not look inside SUB, so a file created there needs its
        // own check.
        EXPECT_TRUE(std::filesystem::is_empty(site.dir / "c" / "SUB")) << words[1];
    }
}

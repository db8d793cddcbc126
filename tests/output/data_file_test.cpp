/*
 * Checks how data files are opened by their DOS names and examined before use. openDataFile maps
 * the DOS path to the host file, traces the open when asked and names the DOS path in its errors;
 * missingField then compares a field list with the opened table. The tests use a copy of a
 * signature table on the simulated C drive.
 */
#include "output/data_file.h"

#include "dbase/table.h"
#include "output_test_run.h"

using namespace qor;
using qortest::OutputRun;

namespace {

void copySignatureTable(OutputRun& t) {
    std::filesystem::copy_file(qortest::fixture("ndx/SIG.DBF"), t.host("c", "SIG.DBF"));
}

}  // namespace

TEST(DataFile, OpensByDosNameAndTracesTheOpenWithDebugO) {
    OutputRun t;
    copySignatureTable(t);
    t.set("DEBUG", "O");
    dbase::Table table;
    const std::string err = qortest::stderrOf(
        [&] { EXPECT_TRUE(output::openDataFile(*t.run, "C:\\SIG.DBF", table, "loader.cpp", 42).ok()); });
    // The trace gives the caller's source name without its extension, so "loader.cpp" and 42
    // become "loader/42".
    EXPECT_NE(err.find("Opening file C:\\SIG.DBF for d4use at loader/42"), std::string::npos) << err;
    EXPECT_EQ(table.recordCount(), 2000);

    OutputRun quiet;
    copySignatureTable(quiet);
    const std::string none = qortest::stderrOf(
        [&] { EXPECT_TRUE(output::openDataFile(*quiet.run, "C:\\SIG.DBF", table, "loader.cpp", 42).ok()); });
    EXPECT_EQ(none.find("Opening file"), std::string::npos) << none;
    EXPECT_FALSE(output::openDataFile(*quiet.run, "C:\\NONE.DBF", table, "loader.cpp", 42).ok());
}

// Case, blanks, empty entries and whatever follows a slash are ignored in the list. The result is
// the name alone, so "CRC32/15" is reported as CRC32, and a list without names lacks nothing.
TEST(DataFile, MissingFieldNamesTheFirstFieldTheFileLacks) {
    OutputRun t;
    copySignatureTable(t);
    dbase::Table table;
    ASSERT_TRUE(output::openDataFile(*t.run, "C:\\SIG.DBF", table, "loader.cpp", 1).ok());
    const struct {
        const char* names;
        std::optional<std::string> missing;
    } cases[] = {
        {"NAME,DESC,SIZE", std::nullopt},
        {"name desc/60, version/9", std::nullopt},
        {"NAME/15,CRC32/15,PROGID", "CRC32"},
        {"  ,, ", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(output::missingField(table, c.names), c.missing) << c.names;
}

TEST(DataFile, ADamagedFileIsNamedByItsDosPath) {
    OutputRun t;
    // Eight bytes are less than the 32 that a dBASE header starts with, so the open must fail.
    qortest::writeFile(t.host("f", "INV/SIG.DBF"), std::string("\x03\x5d\x03\x01\xff\xff\x00\x00", 8));
    dbase::Table table;
    const dbase::Result result = output::openDataFile(*t.run, "F:\\INV\\SIG.DBF", table, "loader.cpp", 1);
    ASSERT_FALSE(result.ok());
    // rfind with position 0 matches only at the start, so the message has to begin with the DOS
    // path.
    EXPECT_EQ(result.message().rfind("F:\\INV\\SIG.DBF: ", 0), 0u) << result.message();
}

// Runs of the qor program on a small simulated PC, checked with independent readers.
#include "output_test_run.h"
#include "support/sim_pc.h"

#include <filesystem>
#include <regex>
#include <sstream>

namespace {

// A bare DOS PC, qor run in the host folder of C:.
struct Site : qortest::SimPc {
    Site() {
        cwd = dir / "c";
        options = runOptions();
    }
    qortest::RunOptions options;
};

// How many lines of `text` match `pattern` whole.
int matchingLines(const std::string& text, const std::string& pattern) {
    const std::regex whole(pattern);
    std::istringstream in(text);
    int count = 0;
    for (std::string line; std::getline(in, line);) count += std::regex_match(line, whole);
    return count;
}

std::size_t lines(const std::string& text) {
    std::size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

}  // namespace

TEST(EndToEnd, MakeshellWritesBothEmptyShellsAndTheIniTemplate) {
    Site site;
    const auto result = qortest::runQor({"MAKESHELL", "PROGRAMS", "MCA", "INI"}, site.options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Created Datafile - C:\\QORPROGI.DBF"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Created Datafile - C:\\QORMCA.DBF"), std::string::npos) << result.err;
    const auto r = qortest::python(
        "from dbfread import DBF\n"
        "for n in ('QORPROGI.DBF', 'QORMCA.DBF'):\n"
        "    t = DBF('" +
        (site.dir / "c").string() +
        "/' + n)\n"
        "    print(n, len(list(t)), len(t.fields), t.fields[0].name)\n");
    EXPECT_EQ(r.out, "QORPROGI.DBF 0 12 PROGNAME\nQORMCA.DBF 0 4 ID\n") << r.out;
    EXPECT_TRUE(std::filesystem::exists(site.dir / "c" / "QORSHELL.INI"));
}

TEST(EndToEnd, StatusStopsAtTheRecordLimitWithExitCodeOne) {
    Site site;
    const auto result = qortest::runQor({"STATUS", "/FILETYPE=ASCII", "/NOHW", "/RECSLIMIT=10"}, site.options);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("Max number of records exceeded. Forcing end of job."), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Number of records added to datafile - 10"), std::string::npos) << result.err;
    const std::string text = qortest::readFile(site.dir / "c" / "QORINV.ASC");
    EXPECT_EQ(lines(text), 10u);
    std::size_t crlf = 0;
    for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++crlf;
    EXPECT_EQ(crlf, 10u);
}

TEST(EndToEnd, StatusToDbaseWithStampsReadsBackInDbfread) {
    Site site;
    const auto result =
        qortest::runQor({"STATUS", "/FILETYPE=DBASE", "/NOHW", "/TIMESTAMP", "/ID", "/DESC"}, site.options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const auto r = qortest::python(
        "from dbfread import DBF\n"
        "t = DBF('" +
        (site.dir / "c" / "QORINV.DBF").string() +
        "')\n"
        "print(' '.join(f.name for f in t.fields))\n"
        "print(len(list(t)) > 0)\n");
    EXPECT_EQ(r.out, "TSDATE TSTIME USERNAME COMPID USERID ID VALUE DESC\nTrue\n") << r.out;
}

// The routines the output path goes through show their own trace and report lines: the path
// probe (DEBUG X), the delete routine (DEBUG I), the traced open of a data file (DEBUG O) and
// the report of texts too long for their field, 300 characters and more included.
TEST(EndToEnd, OutputRoutinesShowTheirTraceAndInternalErrorLines) {
    const std::string longText(350, 'x');
    const struct {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        bool existingDbf;
        std::vector<std::pair<std::string, int>> lines;  // whole-line pattern, times shown
    } cases[] = {
        {{"STATUS", "/FILETYPE=ASCII", "/NOHW", "/OUTDIR=C:\\INV", "/DEBUG=X"},
         {},
         false,
         {{R"( >>  Checking for file  C:\\INV)", 1}, {R"( >>  Checking for file  C:\\INV\\QORINV\.ASC)", 1}}},
        {{"STATUS", "ENV", "/FILETYPE=ASCII", "/ONERROR=Q", "/DEBUG=I"},
         {{"LONGTEXT", longText}},
         false,
         {{R"( >>  Deleting file:  C:\\QORINV\.ASC)", 1}, {R"(QOR: File has been deleted: C:\\QORINV\.ASC)", 1}}},
        {{"STATUS", "/FILETYPE=DBASE", "/NOHW", "/APPEND", "/DEBUG=O"},
         {},
         true,
         {{R"( >> Opening file C:\\QORINV\.DBF for d4use at dbase/[0-9]+)", 1}}},
        {{"STATUS", "ENV", "/FILETYPE=ASCII"},
         {{"LONGTEXT", longText}, {"LONGTEXT2", longText}},
         false,
         // texts of 300 characters or more are cut as any over-long text, not refused
         {{R"(QOR: ERROR 25 - Internal error detected \(dbase/[0-9]+\))", 0},
          {R"(QOR: ERROR 61 - Truncated field  \(rec=[0-9]+,fld='VALUE',maxl=[0-9]+,actl=3[0-9][0-9]\))", 2}}},
    };
    for (const auto& c : cases) {
        Site site;
        std::filesystem::create_directories(site.dir / "c" / "INV");
        if (c.existingDbf) {
            ASSERT_EQ(qortest::runQor({"STATUS", "/FILETYPE=DBASE", "/NOHW"}, site.options).exitCode, 0);
        }
        for (const auto& [name, value] : c.env) site.options.env[name] = value;
        const auto result = qortest::runQor(c.args, site.options);
        for (const auto& [pattern, times] : c.lines)
            EXPECT_EQ(matchingLines(result.err, pattern), times) << c.args.back() << ": " << pattern << "\n"
                                                                 << result.err;
    }
}

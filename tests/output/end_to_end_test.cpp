// Runs of the qor program on a small simulated PC, checked with independent readers.
#include "output_test_run.h"

#include <filesystem>

namespace {

struct Site {
    Site() {
        std::filesystem::create_directories(dir / "c");
        qortest::writeFile(dir / "machine.ini", "[machine]\nbase = bare\n[dos]\nversion = 6.20\ncurrent = C:\\\n"
                                                "[drives]\nC = c\n");
        options.env["QORMACHINE"] = (dir / "machine.ini").string();
        options.cwd = dir / "c";
    }
    qortest::TempDir dir;
    qortest::RunOptions options;
};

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
        "    t = DBF('" + (site.dir / "c").string() + "/' + n)\n"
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
        "t = DBF('" + (site.dir / "c" / "QORINV.DBF").string() + "')\n"
        "print(' '.join(f.name for f in t.fields))\n"
        "print(len(list(t)) > 0)\n");
    EXPECT_EQ(r.out, "TSDATE TSTIME USERNAME COMPID USERID ID VALUE DESC\nTrue\n") << r.out;
}

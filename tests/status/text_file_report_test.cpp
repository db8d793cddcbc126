// TEXTFILESCAN without an output file: the report prints every file the program search found,
// under its banner, line by line.
#include "inventory/scanner.h"
#include "programs/programs_test_support.h"
#include "status/captures.h"
#include "status/status_report.h"
#include "status_test_run.h"

namespace {

using namespace qortest;

// The fixture PC with NET.CFG and WIN.INI on C: and a signature database, so that
// STATUS PRO walks the drive.
struct ScanPc : SimPc {
    ScanPc() : SimPc(fixtureProfile("scanpc.ini"), {"c/IN", "c/NET", "c/WINDOWS"}) {
        writeFile(dir / "c/NET/NET.CFG", "LINK DRIVER NE2000\r\n  FRAME ETHERNET_802.2\r\n");
        writeFile(dir / "c/WINDOWS/WIN.INI", "[windows]\r\n");
        writeTable(dir / "c/IN/QORSW1.DBF", signatureFields(), {{{"NAME", "EDIT.COM"}, {"DESC", "Editor"}}});
    }
    RunResult qor(std::vector<std::string> args) const {
        args.push_back("/INDIR=C:\\IN");
        return SimPc::qor(args);
    }
};

const std::string kBanner = "******** [ %s ] ********";

std::string banner(const std::string& name) { return "\n" + fmt(kBanner.c_str(), name, "") + "\n"; }

TEST(TextFileReport, EachFoundFilePrintsUnderItsBanner) {
    ScanPc pc;
    const std::string net = banner("C:\\NET\\NET.CFG");
    const std::string win = banner("C:\\WINDOWS\\WIN.INI");
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> files;  // each file's block, in the order the walk found them
    } cases[] = {
        {{}, {net + "   1. LINK DRIVER NE2000 \n   2.   FRAME ETHERNET_802.2 \n", win + "   1. [windows] \n"}},
        {{"/NONUMBER"}, {net + "LINK DRIVER NE2000 \n  FRAME ETHERNET_802.2 \n", win + "[windows] \n"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"STATUS", "PRO", "INI", "/TEXTFILESCAN"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult r = pc.qor(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string section = heading("APPLICATION CONFIGURATION FILE INFORMATION");
        const auto at = r.out.find(section);
        ASSERT_NE(at, std::string::npos) << r.out;
        const std::string rest = r.out.substr(at + section.size());
        const bool netFirst = rest.rfind(net, 0) == 0;
        const std::string expected = netFirst ? c.files[0] + c.files[1] : c.files[1] + c.files[0];
        EXPECT_EQ(rest.substr(0, expected.size() + 1), expected + "\n") << r.out;
    }
}

TEST(TextFileReport, DebugITracesEachFileBeforeItPrints) {
    ScanPc pc;
    RunResult r = pc.qor({"STATUS", "PRO", "INI", "/TEXTFILESCAN", "/DEBUG=I"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const char* name : {"C:\\NET\\NET.CFG", "C:\\WINDOWS\\WIN.INI"}) {
        const auto traced = r.err.find(std::string(" >> OUTFL: ") + name + "\n");
        EXPECT_NE(traced, std::string::npos) << r.err;
    }
    RunResult quiet = pc.qor({"STATUS", "PRO", "INI", "/TEXTFILESCAN"});
    EXPECT_EQ(quiet.err.find("OUTFL"), std::string::npos) << quiet.err;
}

// The file is opened again when the report prints it: one gone by then prints nothing, not
// even the section heading when it was the only one.
TEST(TextFileReport, AFileThatNoLongerOpensPrintsNothing) {
    StatusRun s("[machine]\nbase = bare\n[drives]\nC = c\n", {"c"});
    writeFile(s.host("c/NET.CFG"), "LINK DRIVER NE2000\r\n");
    s.set("TEXTFILESCAN");
    s.set("DEBUG=I");
    qor::inventory::noteConfigurationFile(*s.run, "C:\\NET.CFG");
    qor::status::captureApplicationFiles(*s.run);
    ASSERT_EQ(itemsOf(*s.run), (std::vector<std::pair<int, std::string>>{{72, "C:\\NET.CFG"}}));
    std::filesystem::remove(s.host("c/NET.CFG"));
    std::string out;
    const std::string err = stderrOf([&] { out = stdoutOf([&] { qor::status::printStatusReport(*s.run); }); });
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find(" >> OUTFL: C:\\NET.CFG\n"), std::string::npos) << err;
}

// The user's TEXTFILES are captured with code 72 too, in their heading form, and stay out of
// the report: only the scan's names are files to print.
TEST(TextFileReport, UserTextFilesAreNotTakenForScannedNames) {
    ScanPc pc;
    writeFile(pc.dir / "c/MY.TXT", "hello\r\n");
    RunResult r = pc.qor({"STATUS", "INI", "/TEXTFILES=C:\\MY.TXT"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("MY.TXT"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("hello"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(banner("WIN.INI file")), std::string::npos) << r.out;
}

}  // namespace

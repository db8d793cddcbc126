// FILES /SERVERS: the LAN Manager servers' administrative shares walked as drives, with the
// SERVER field in the records, and what the access layer says on the way.
#include "network_test_run.h"

#include <gtest/gtest.h>

namespace {

using namespace qortest;

// Puts one file on each of the three server shares and one on the local drive. The base class
// creates the profile and its folders first, so only APPS has to be added. The contents are chosen
// for their lengths of 2, 5 and 10 bytes, which the SIZE field shows, and LOCAL.TXT is there to
// show up if a scan wrongly walks the local drive.
struct TwoServers : NetworkPc {
    explicit TwoServers(const std::string& extra = "") : NetworkPc("lanman.ini", extra) {
        std::filesystem::create_directories(dir / "srv1/c/APPS");
        writeFile(dir / "srv1/c/APPS/WORD.EXE", "MZ");
        writeFile(dir / "srv1/d/README.TXT", "hello");
        writeFile(dir / "srv2/c/CONFIG.SYS", "FILES=30\r\n");
        writeFile(dir / "c/LOCAL.TXT", "not on a server");
    }
};

// Both servers have a C share, so DRIVE repeats and SERVER tells the records apart. As the whole
// table is compared, a record for LOCAL.TXT would fail the test too.
TEST(ServersScan, FilesListsEveryServersSharesWithTheServerField) {
    TwoServers pc;
    const RunResult r = pc.qor({"FILES", "/SERVERS", "/FILETYPE=DBASE", "/OUTDIR=C:\\"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(pc.records("QORFILES.DBF", "DRIVE,DIRNAME,FILENAME,EXT,SIZE,SERVER"),
              "C:|\\APPS|WORD|EXE|2|SRV1\n"
              "D:|\\|README|TXT|5|SRV1\n"
              "C:|\\|CONFIG|SYS|10|SRV2\n")
        << r.err;
}

TEST(ServersScan, TheScreenListingNamesEachShare) {
    TwoServers pc;
    const RunResult r = pc.qor({"FILES", "/SERVERS"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Output and error text are searched together, so the test doesn't depend on which stream
    // carries the share names.
    for (const char* share : {"\\\\SRV1\\C$\\APPS\\", "\\\\SRV1\\D$\\", "\\\\SRV2\\C$\\"})
        EXPECT_NE((r.out + r.err).find(share), std::string::npos) << share << "\n" << r.out;
    EXPECT_EQ(r.out.find("LOCAL"), std::string::npos) << r.out;
    // The listing pads the name to eight characters before the extension.
    EXPECT_NE(r.out.find("WORD    .EXE"), std::string::npos) << r.out;
}

// The skipped letter applies to each server in turn: SRV1 keeps D, and SRV2 is left with nothing.
TEST(ServersScan, DrivesAndSkipdrivesChooseTheSharesOfEachServer) {
    TwoServers pc;
    const RunResult r = pc.qor({"FILES", "/SERVERS", "/SKIPDRIVES=C", "/FILETYPE=DBASE", "/OUTDIR=C:\\"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // SRV2 has only C: left out, so it gives no letters and the walk ends there
    EXPECT_EQ(pc.records("QORFILES.DBF", "DRIVE,FILENAME,SERVER"), "D:|README|SRV1\n");
}

// The buffer starts at 8000 bytes and grows by 4000. For the 18000 that SRV1 needs, 8000, 12000
// and 16000 are too small and 20000 is enough, which gives four lines in a row.
TEST(ServersScan, ShowLmBufShowsEachGrowthAndPast64000TheWalkEnds) {
    TwoServers grows("need.SRV1 = 18000");
    RunResult r = grows.qor({"FILES", "/SERVERS", "/SHOWLMBUF"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Allocating 8000 bytes to pbBuffer\nAllocating 12000 bytes to pbBuffer\n"
                         "Allocating 16000 bytes to pbBuffer\nAllocating 20000 bytes to pbBuffer\n"),
              std::string::npos)
        << r.out;
    // README.TXT lies on a share of SRV1, so finding it shows that the walk went on once the
    // buffer was large enough.
    EXPECT_NE(r.out.find("README"), std::string::npos);

    // 100000 bytes is more than the buffer may grow to, so SRV2 is reported with error 62. The run
    // still ends with exit code 0 and keeps the two records already written for SRV1.
    TwoServers tooBig("need.SRV2 = 100000");
    r = tooBig.qor({"FILES", "/SERVERS", "/FILETYPE=DBASE", "/OUTDIR=C:\\"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("ERROR 62 - Buffer not large enough \\\\SRV2"), std::string::npos) << r.err;
    EXPECT_EQ(tooBig.records("QORFILES.DBF", "SERVER"), "SRV1\nSRV1\n");
}

// Two conditions with different messages: 57 when the workstation isn't started and 48 when it is
// started but lists no servers. When both hold, 57 is given and 48 must not appear. In each case
// the exit code stays 0.
TEST(ServersScan, WithoutAWorkstationOrServersItSaysSo) {
    TwoServers notStarted("status = 2138");
    RunResult r = notStarted.qor({"FILES", "/SERVERS"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("ERROR 57 - Shell or Workstation service not loaded"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("README"), std::string::npos);

    NetworkPc noServers("lanman.ini", "servers =");
    r = noServers.qor({"FILES", "/SERVERS"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("ERROR 48 - No servers were found for this operation"), std::string::npos) << r.err;

    // a workstation that is not started knows no servers: it says why, as any query outside STATUS
    NetworkPc notStartedNoList("lanman.ini", "status = 2138\nservers =");
    r = notStartedNoList.qor({"FILES", "/SERVERS"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("ERROR 57 - Shell or Workstation service not loaded"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("ERROR 48"), std::string::npos) << r.err;

    r = runQor({"FILES", "/SERVERS"});  // the host: LAN Manager is not started
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("ERROR 57 - Shell or Workstation service not loaded"), std::string::npos) << r.err;
}

// SRV1 claims 65535 entries but has two shares. The walk must take those two, stop at the end of
// the answer and then still go on to SRV2.
TEST(ServersScan, AServerThatClaimsMoreDisksThanItSendsIsReadAsFarAsItsAnswerGoes) {
    TwoServers pc("entries.SRV1 = 65535\nSERVERS = SRV1 SRV2\n");
    const RunResult r = pc.qor({"FILES", "/SERVERS", "/FILETYPE=DBASE", "/OUTDIR=C:\\"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(pc.records("QORFILES.DBF", "FILENAME,SERVER"), "WORD|SRV1\nREADME|SRV1\nCONFIG|SRV2\n");
}

}  // namespace

namespace {

using namespace qortest;

TEST(ServersDiskSpace, RecordsEachServersSharesWithTheServerField) {
    TwoServers pc;
    const RunResult r = pc.qor({"DISKSPACE", "/SERVERS", "/FILETYPE=DBASE", "/OUTDIR=C:\\"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The figures themselves aren't compared, just how they relate. The two percentages may add up
    // to 99 because each can lose its fraction: 33.4 and 66.6 become 33 and 66.
    const RunResult check = python(
        "import dbfread\n"
        "for r in dbfread.DBF('" +
        (pc.dir / "c/QORDSKSP.DBF").string() +
        "'):\n"
        "    ok = r['TOTAL'] > 0 and r['TOTAL'] == r['USED'] + r['FREE'] and r['USEDP'] + r['FREEP'] in (99, 100)\n"
        "    print(r['DRIVE'], r['SERVER'], ok)\n");
    EXPECT_EQ(check.out, "C SRV1 True\nD SRV1 True\nC SRV2 True\n");
}

TEST(ServersDiskSpace, TheReportNamesEachServerBeforeItsShares) {
    TwoServers pc;
    const RunResult r = pc.qor({"DISKSPACE", "/SERVERS"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Each pattern holds the server's name line and the start of its C row, so the name must stand
    // directly above its shares.
    const auto srv1 = r.out.find("\n\\\\SRV1\nC:  "), srv2 = r.out.find("\n\\\\SRV2\nC:  ");
    ASSERT_NE(srv1, std::string::npos) << r.out;
    ASSERT_NE(srv2, std::string::npos) << r.out;
    // SRV2 has no D share, so a D row found after the SRV1 heading belongs to SRV1.
    EXPECT_NE(r.out.find("\nD:  ", srv1), std::string::npos);
    EXPECT_NE(r.out.find("\nREMOTE", srv2), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("LOCAL"), std::string::npos) << r.out;
}

// Two refusals for different reasons: the option clashes with the STATUS command whatever the
// network, while on NetWare and Vines the command itself is refused with error 75 and prints no
// report.
TEST(ServersDiskSpace, RefusedUnderStatusAndOnNetWareAndVines) {
    TwoServers pc;
    RunResult r = pc.qor({"STATUS", "DSK", "/SERVERS"});
    EXPECT_NE(r.err.find("The 'SERVERS' option is incompatible with STATUS Command"), std::string::npos) << r.err;
    for (const char* profile : {"netware.ini", "vines.ini"}) {
        NetworkPc other(profile);
        r = other.qor({"DISKSPACE", "/SERVERS"});
        EXPECT_NE(r.err.find("ERROR 75 - Command not supported on this LAN"), std::string::npos) << profile << r.err;
        EXPECT_EQ(r.out.find("DISK SPACE REPORT"), std::string::npos) << r.out;
    }
}

TEST(ServersDiskSpace, WithSkipLanThereIsNoNetworkSoServersChangesNothing) {
    for (const char* profile : {"netware.ini", "vines.ini", "lanman.ini"}) {
        // The added section gives the PC a local C drive of known size, so there is something to
        // report when no network is asked.
        NetworkPc pc(profile, "[drives]\nC = c, total=40000000, free=10000000\n");
        const RunResult r = pc.qor({"DISKSPACE", "/SERVERS", "/SKIPLAN"});
        EXPECT_EQ(r.exitCode, 0) << profile << r.err;
        EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << profile << r.err;
        EXPECT_NE(r.out.find("\nC:  "), std::string::npos) << profile << r.out;
        // The row is marked LOCAL, where the shares of a server are marked REMOTE. On NetWare and
        // Vines the missing ERROR also shows that error 75 doesn't come up once the LAN is
        // skipped.
        EXPECT_NE(r.out.find("\nLOCAL"), std::string::npos) << profile << r.out;
        EXPECT_EQ(r.out.find("SRV1"), std::string::npos) << profile << r.out;
    }
}

}  // namespace

namespace {

using namespace qortest;

TEST(ServersPrograms, TheProgramSearchWalksTheServersShares) {
    TwoServers pc;
    const RunResult r = pc.qor({"PROGRAMS", "/SERVERS", "/FINDEXTS", "/UNKNOWNSW"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("!OTHER"), std::string::npos) << r.out;
    // WORD.EXE exists only on the C share of SRV1, so its name in the output shows that the search
    // went there.
    EXPECT_NE(r.out.find("WORD.EXE"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("LOCAL.TXT"), std::string::npos) << r.out;
}

}  // namespace

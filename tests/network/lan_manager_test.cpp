// The LAN Manager workstation as STATUS reports and records it, and the access layer's
// buffer sizing, growing enumeration, server drive list and status messages.
#include "network_test_run.h"

#include "network/lan_status.h"
#include "network/lanman_access.h"
#include "network/network_type.h"

#include <gtest/gtest.h>

namespace {

using namespace qortest;

// The section is matched as one string, so a missing, added or reordered line fails the test. Its
// 29 items stand in the order of the record numbers 500 to 528: Version is the fifth and is
// recorded as 504.
const std::string kLanSection =
    heading("LAN INFORMATION") + textLine("LAN root directory", "C:\\LANMAN") + textLine("Computer Name", "PC42") +
    textLine("User name", "ANN") + textLine("LAN Group", "SALES") + textLine("Version", "2.01") +
    numberLine("Char wait", 3600) + numberLine("Char time", 250) + numberLine("Char count", 16) +
    numberLine("Keep Connection", 600) + numberLine("Keep search", 600) + numberLine("Max threads", 10) +
    numberLine("Max cmds", 16) + numberLine("Num Workbuf", 15) + numberLine("Siz Workbuf", 4096) +
    numberLine("Max WrkCache", 64) + numberLine("Session Timeout", 45) + numberLine("Sizeerror", 512) +
    numberLine("Num alerts", 12) + numberLine("Num Services", 6) + numberLine("Errlog Size", 100) +
    numberLine("Print buf time", 90) + numberLine("Num charbuf", 10) + numberLine("Size charbuf", 512) +
    textLine("Server", "\\\\SRV1") + textLine("Heuistics", "11111111213111111100010111201112") +
    numberLine("Mailslots", 1) + textLine("Logdomain", "SALES") + textLine("Other domains", "ADMIN") +
    numberLine("Num dframbuf", 14) + "\n";

TEST(LanManagerStatus, ReportsEveryWorkstationItemInTheLanSection) {
    NetworkPc pc("lanman.ini");
    const RunResult r = pc.qor({"STATUS", "LAN"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find(kLanSection), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
}

TEST(LanManagerStatus, RecordsItems500To528InOrderReadBackByDbfread) {
    NetworkPc pc("lanman.ini");
    const RunResult r = pc.qor({"STATUS", "LAN", "/FILETYPE=DBASE", "/OUTDIR=C:\\", "/DESC"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Each record comes back as one line with its fields split by bars, in the order asked for:
    // 504|2.01|Version.
    const std::string records = pc.records("QORINV.DBF", "ID,VALUE,DESC");
    std::string ids;
    for (int code = 500; code <= 528; ++code) ids += std::to_string(code) + ",";
    std::string got;
    // Takes the text before the first bar of each line, so the Version record adds "504," to the
    // list. Comparing the joined numbers catches a gap, a repeat or a changed order at once.
    for (std::size_t at = 0; at < records.size();) {
        const auto end = records.find('\n', at);
        got += records.substr(at, records.find('|', at) - at) + ",";
        at = end == std::string::npos ? records.size() : end + 1;
    }
    EXPECT_EQ(got, ids) << records;
    EXPECT_NE(records.find("500|C:\\LANMAN|LAN root directory\n"), std::string::npos) << records;
    EXPECT_NE(records.find("504|2.01|Version\n"), std::string::npos);
    EXPECT_NE(records.find("506|250|Char time\n"), std::string::npos);
    EXPECT_NE(records.find("524|11111111213111111100010111201112|Heuistics\n"), std::string::npos);
    EXPECT_NE(records.find("528|14|Num dframbuf\n"), std::string::npos);
}

TEST(LanManagerStatus, VersionAndHeuristicsForms) {
    // The minor version is padded to two digits, so 0 gives 3.00 and 10 gives 2.10. Heuristics are
    // cut after 32 characters, here 40 digits down to 32, and a shorter text is not padded. A char
    // time of 4294967295 is shown as 2147483647, the largest signed 32-bit number.
    struct Case {
        const char* extra;
        std::string line;
    } cases[] = {
        {"ver_minor = 10", textLine("Version", "2.10")},
        {"ver_major = 3\nver_minor = 0", textLine("Version", "3.00")},
        {"wrkheuristics = 0123456789012345678901234567890123456789",
         textLine("Heuistics", "01234567890123456789012345678901")},
        {"wrkheuristics = SHORT", textLine("Heuistics", "SHORT")},
        {"chartime = 4294967295", numberLine("Char time", 2147483647)},
    };
    for (const Case& c : cases) {
        NetworkPc pc("lanman.ini", c.extra);
        const RunResult r = pc.qor({"STATUS", "LAN"});
        EXPECT_NE(r.out.find(c.line), std::string::npos) << c.extra << "\n" << r.out << r.err;
    }
}

TEST(LanManagerStatus, NotStartedGivesNoLanItemsAndNoMessage) {
    // Status 2138 is one that the access layer turns into ERROR 57, as StatusesBecomeTheirMessages
    // shows; here both commands must pass over it without a word.
    NetworkPc pc("lanman.ini", "status = 2138");
    for (const char* command : {"STATUS", "RESET"}) {
        const RunResult r = pc.qor({command});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out.find("LAN INFORMATION"), std::string::npos) << r.out;
        for (const char* lanMessage : {"ERROR 56", "ERROR 57", "LM-"})
            EXPECT_EQ(r.err.find(lanMessage), std::string::npos) << command << "\n" << r.err;
    }
}

TEST(LanManagerStatus, AWorkstationErrorIsReportedOnlyWhenTheLanIsAskedFor) {
    // Under /ONERROR=E the exit code is the number of the message: status 5 gives ERROR 50 and
    // exit code 50. Status 4711 has no message of its own and falls to ERROR 44. The last case
    // sets no failing status and fails on the size of the buffer instead.
    struct Case {
        const char* extra;
        const char* option;
        std::string message;
        int exitCode;  // of STATUS LAN /ONERROR=E
    } cases[] = {
        {"status = 5", nullptr, "ERROR 50 - You have insufficient privilege for this operation", 50},
        {"status = 65", nullptr, "ERROR 51 - Network access is denied", 51},
        {"status = 4711", nullptr, "ERROR 44 - Unexpected return code: LM-4711 at lanman:", 44},
        {"", "/BUFSIZE=0F", "ERROR 44 - Unexpected return code: LM-2123 at lanman:", 44},
    };
    for (const Case& c : cases) {
        NetworkPc pc("lanman.ini", c.extra);
        auto with = [&](std::vector<std::string> args) {
            if (c.option) args.push_back(c.option);
            return pc.qor(args);
        };
        // /ONERROR=E would turn a reported error into an exit code, so 0 shows that nothing was
        // raised. MAI matters here because it shows the machine name, which comes from the
        // workstation.
        for (const char* other : {"MAI", "MEM"}) {
            const RunResult quiet = with({"STATUS", other, "/ONERROR=E"});
            EXPECT_EQ(quiet.exitCode, 0) << c.extra << " " << other << "\n" << quiet.err;
            EXPECT_EQ(quiet.err.find("ERROR"), std::string::npos) << quiet.err;
        }
        EXPECT_EQ(with({"RESET"}).err.find("ERROR"), std::string::npos);
        const RunResult asked = with({"STATUS", "LAN"});
        EXPECT_EQ(asked.exitCode, 0);
        EXPECT_NE(asked.err.find(c.message), std::string::npos) << c.extra << "\n" << asked.err;
        EXPECT_EQ(with({"STATUS", "LAN", "/ONERROR=E"}).exitCode, c.exitCode) << c.extra;
    }
}

TEST(LanManagerStatus, SkipLanGivesNoItemsAndNoMachineName) {
    NetworkPc pc("lanman.ini");
    const RunResult r = pc.qor({"STATUS", "LAN", "MAI", "/SKIPLAN"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.find("LAN INFORMATION"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Machine Name"), std::string::npos) << r.out;
    // The counterpart: without /SKIPLAN the same profile does give the machine name, so its
    // absence above is the work of the switch.
    EXPECT_NE(pc.qor({"STATUS", "MAI"}).out.find(textLine("Machine Name", "PC42")), std::string::npos);
}

TEST(LanManagerBuffers, BufsizeSizesTheWorkstationBuffer) {
    // the profile's level-1 information needs 100 bytes and its texts with their zero bytes: 150 here
    struct Case {
        // A number ending in F multiplies the needed 150 bytes, so 2F gives 300; a plain number is
        // added to them, so 100 gives 250.
        const char* bufsize;
        const char* trace;
    } cases[] = {
        {nullptr, "Allocated 150 byte buffer for NetWkstaGetInfo call"},
        {"/BUFSIZE=2F", "Allocated 300 byte buffer for NetWkstaGetInfo call"},
        {"/BUFSIZE=100", "Allocated 250 byte buffer for NetWkstaGetInfo call"},
    };
    for (const Case& c : cases) {
        // The needed size counts the texts, so this five-character one is part of the 150; another
        // length would change all three sums.
        NetworkPc pc("lanman.ini", "wrkheuristics = 12345");
        std::vector<std::string> args{"STATUS", "LAN", "/DEBUG=2"};
        if (c.bufsize) args.push_back(c.bufsize);
        const RunResult r = pc.qor(args);
        EXPECT_NE((r.out + r.err).find(c.trace), std::string::npos) << r.out << r.err;
        EXPECT_NE(r.out.find("LAN INFORMATION"), std::string::npos) << r.out;
    }
}

TEST(LanManagerBuffers, ABufferTooSmallForTheAnswerIsAnUnexpectedReturnCode) {
    NetworkPc pc("lanman.ini");
    // A factor of 0 leaves no room at all, whatever the texts need. The failure gives a message
    // and no section, while the exit code stays 0 without /ONERROR.
    const RunResult r = pc.qor({"STATUS", "LAN", "/BUFSIZE=0F"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("Unexpected return code: LM-2123 at lanman:"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("LAN INFORMATION"), std::string::npos) << r.out;
}

// ---- the access layer in this process

TEST(LanManagerAccess, StatusesBecomeTheirMessages) {
    // Three statuses share ERROR 57. One without a message of its own, such as 4711, is reported
    // with its number and the place passed to the check, so lanman and 12 become lanman:12.
    struct Case {
        int status;
        std::string message;
    } cases[] = {
        {5, "ERROR 50 - You have insufficient privilege for this operation"},
        {53, "ERROR 52 - Server or network path not found"},
        {65, "ERROR 51 - Network access is denied"},
        {234, "ERROR 62 - Buffer not large enough"},
        {2351, "ERROR 60 - A computer name was invalid"},
        {2379, "ERROR 65 - A file or resource is corrupt: 'LANMAN Audit File'"},
        {2102, "ERROR 57 - Shell or Workstation service not loaded"},
        {2138, "ERROR 57 - Shell or Workstation service not loaded"},
        {2139, "ERROR 57 - Shell or Workstation service not loaded"},
        {4711, "ERROR 44 - Unexpected return code: LM-4711 at lanman:12"},
    };
    for (const Case& c : cases) {
        NetworkRun n("lanman.ini");
        // The status is kept with the run, where checkLastStatus finds it, so setting it stands in
        // for a failed call.
        qor::network::setLastStatus(*n.run, c.status);
        bool ok = true;
        const std::string err = stderrOf([&] { ok = qor::network::checkLastStatus(*n.run, "lanman", 12); });
        EXPECT_FALSE(ok);
        EXPECT_NE(err.find(c.message), std::string::npos) << c.status << ": " << err;
    }
    NetworkRun n("lanman.ini");
    qor::network::setLastStatus(*n.run, 0);
    EXPECT_EQ(stderrOf([&] { EXPECT_TRUE(qor::network::checkLastStatus(*n.run, "lanman", 1)); }), "");
}

TEST(LanManagerAccess, NotStartedIsQuietOnceWithTheSwitchUnderStatusAndNamesTheOs2Box) {
    NetworkRun n("lanman.ini", "status = 2138");
    // The switch serves for one query: the first call is silent and the second, with nothing
    // changed in between, reports ERROR 57.
    qor::network::setQuietPresence(*n.run);
    EXPECT_EQ(stderrOf([&] { EXPECT_FALSE(qor::network::workstationInfo(*n.run)); }), "");
    EXPECT_NE(stderrOf([&] { qor::network::workstationInfo(*n.run); }).find("ERROR 57"), std::string::npos);
    // With the short name ST the same failure stays silent without the switch being set again.
    n.run->commandShortName = "ST";
    EXPECT_EQ(stderrOf([&] { qor::network::workstationInfo(*n.run); }), "");

    // The added [dos] section makes the difference here: with version 10.30 the same status 2138
    // gives ERROR 56 in place of 57.
    NetworkRun os2("lanman.ini", "status = 2138\n[dos]\nversion = 10.30");
    EXPECT_NE(stderrOf([&] {
                  qor::network::workstationInfo(*os2.run);
              }).find("ERROR 56 - Some services not available in OS/2 DOS box"),
              std::string::npos);
}

TEST(LanManagerAccess, ServerDriveListSkipsFloppiesAndFollowsDrivesAndSkipdrives) {
    // SRV1 has the disks A, C and D. DRIVES narrows the list and takes small letters too, giving
    // capitals back; SKIPDRIVES=C takes C from the CD that is left without floppies.
    struct Case {
        const char* option;
        bool skipFloppies;
        std::string letters;
    } cases[] = {
        {nullptr, true, "CD"},      {nullptr, false, "ACD"},     {"DRIVES=D", true, "D"},
        {"DRIVES=ad", false, "AD"}, {"SKIPDRIVES=C", true, "D"},
    };
    for (const Case& c : cases) {
        NetworkRun n("lanman.ini");
        if (c.option) n.set(c.option);
        const auto letters = qor::network::serverDriveList(*n.run, "SRV1", c.skipFloppies);
        // The result is an optional, and one without a value means the query failed, so this must
        // hold before the letters are read.
        ASSERT_TRUE(letters) << (c.option ? c.option : "");
        EXPECT_EQ(*letters, c.letters) << (c.option ? c.option : "");
    }
}

TEST(LanManagerAccess, TheEnumerationAdds4000BeforeEachCallFrom4000UpTo64000) {
    // the size starts at 4000 and grows before every call: 8000 first, then three growths
    NetworkRun grows("lanman.ini", "need.SRV1 = 18000");
    grows.set("SHOWLMBUF");
    std::optional<std::string> letters;
    const std::string out = stdoutOf([&] { letters = qor::network::serverDriveList(*grows.run, "SRV1", true); });
    EXPECT_EQ(out,
              "Allocating 8000 bytes to pbBuffer\nAllocating 12000 bytes to pbBuffer\n"
              "Allocating 16000 bytes to pbBuffer\nAllocating 20000 bytes to pbBuffer\n");
    // The calls that were too small leave nothing behind: each drive is listed once.
    EXPECT_EQ(letters, "CD");

    NetworkRun small("lanman.ini");  // three disks fit the first buffer
    small.set("SHOWLMBUF");
    EXPECT_EQ(stdoutOf([&] { qor::network::serverDriveList(*small.run, "SRV1", true); }),
              "Allocating 8000 bytes to pbBuffer\n");

    // One byte more than the largest buffer, so each size is tried and found too small; the 64000
    // bytes below still fit.
    NetworkRun tooBig("lanman.ini", "need.SRV1 = 64001");
    tooBig.set("SHOWLMBUF");
    std::string err;
    const std::string tried =
        stdoutOf([&] { err = stderrOf([&] { letters = qor::network::serverDriveList(*tooBig.run, "SRV1", true); }); });
    EXPECT_FALSE(letters);
    EXPECT_NE(err.find("ERROR 62 - Buffer not large enough \\\\SRV1"), std::string::npos) << err;
    std::string sizes;  // 8000 to 64000: fifteen calls, none larger
    for (int size = 8000; size <= 64000; size += 4000)
        sizes += "Allocating " + std::to_string(size) + " bytes to pbBuffer\n";
    EXPECT_EQ(tried.substr(0, sizes.size()), sizes);
    EXPECT_EQ(tried.find("68000"), std::string::npos) << tried;

    NetworkRun fits("lanman.ini", "need.SRV1 = 64000");
    // The server name may carry its two leading backslashes.
    EXPECT_EQ(qor::network::serverDriveList(*fits.run, "\\\\SRV1", true), "CD");
}

TEST(LanManagerAccess, BadAnswersOfAServerGiveMessagesNotOverreads) {
    // claims 5000 entries while its answer holds three
    NetworkRun claims("lanman.ini", "entries.SRV1 = 5000");
    // The letters come from the three entries present, whatever count the answer claims.
    EXPECT_EQ(qor::network::serverDriveList(*claims.run, "SRV1", false), "ACD");

    // answers more disks than there are drive letters: the list keeps 26
    std::string thirty, kept;
    // Fifteen times two makes 30 disks, thirteen times two the 26 that are kept; repeated letters
    // are not merged.
    for (int i = 0; i < 15; ++i) thirty += "C D ";
    for (int i = 0; i < 13; ++i) kept += "CD";
    NetworkRun many("lanman.ini", "disks.SRV2 = " + thirty);
    EXPECT_EQ(qor::network::serverDriveList(*many.run, "SRV2", true), kept);

    // No disks is a success with an empty list, while the failures below return no value.
    NetworkRun empty("lanman.ini", "disks.SRV2 =");
    EXPECT_EQ(qor::network::serverDriveList(*empty.run, "SRV2", true), "");

    // The name has 16 characters, one more than LAN Manager allows, and gets the same message as
    // status 2351.
    NetworkRun longName("lanman.ini");
    std::optional<std::string> letters;
    std::string err =
        stderrOf([&] { letters = qor::network::serverDriveList(*longName.run, "SERVERNAMEOF16CH", true); });
    EXPECT_FALSE(letters);
    EXPECT_NE(err.find("ERROR 60 - A computer name was invalid"), std::string::npos) << err;

    NetworkRun unknown("lanman.ini", "status.SRV1 = 3999");
    err = stderrOf([&] { letters = qor::network::serverDriveList(*unknown.run, "SRV1", true); });
    EXPECT_FALSE(letters);
    EXPECT_NE(err.find("Unexpected return code: LM-3999 at lanman:"), std::string::npos) << err;

    // An unknown server gives the message of status 53.
    NetworkRun missing("lanman.ini");
    err = stderrOf([&] { letters = qor::network::serverDriveList(*missing.run, "SRV9", true); });
    EXPECT_NE(err.find("ERROR 52 - Server or network path not found"), std::string::npos) << err;
}

TEST(LanManagerAccess, NetworkTypeIsLanManagerOnlyWhenTheWorkstationAnswers) {
    NetworkRun started("lanman.ini");
    EXPECT_EQ(qor::network::networkType(*started.run), qor::network::NetworkType::LanManager);
    NetworkRun notStarted("lanman.ini", "status = 2138");
    EXPECT_EQ(qor::network::networkType(*notStarted.run), qor::network::NetworkType::None);
    // No failing status is set here, as in the first case, so None comes from SKIPLAN alone.
    NetworkRun skipped("lanman.ini");
    skipped.set("SKIPLAN");
    EXPECT_EQ(qor::network::networkType(*skipped.run), qor::network::NetworkType::None);
}

}  // namespace

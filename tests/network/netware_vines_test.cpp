// NetWare and Banyan Vines workstations as STATUS reports and records them, and the USERID
// stamp that the NetWare login gives.
#include "network_test_run.h"

#include <gtest/gtest.h>

namespace {

using namespace qortest;

// The whole LAN section is built as one string, so a single find checks the order of the lines and
// that nothing stands between them, as well as each value.
TEST(NetWare, ReportsConnectionLoginAddressAndVersionWithTheLanSummaryInMain) {
    NetworkPc pc("netware.ini");
    const RunResult r = pc.qor({"STATUS", "LAN", "MAI"});
    EXPECT_EQ(r.exitCode, 0);
    // The trailing blanks of the Network and Node values don't affect the match: textLine pads
    // values to 30 columns, so "01020304 " and "01020304" give the same line.
    const std::string lan = heading("LAN INFORMATION") + numberLine("Connection", 5) +
                            textLine("Userid", "SUPERVISOR") + textLine("Network", "01020304 ") +
                            textLine("Node", "0000C0 123456 ") + numberLine("Major Version", 3) +
                            numberLine("Minor Version", 26) + textLine("Version", "3.26") + "\n";
    EXPECT_NE(r.out.find(lan), std::string::npos) << r.out;
    // Joining the two lines makes the match fail if another line is printed between LAN Summary
    // and Machine Name.
    EXPECT_NE(r.out.find(textLine("LAN Summary", "Novell Netware 3.26") + textLine("Machine Name", "NW42")),
              std::string::npos)
        << r.out;
}

// Two runs on the same PC write the same QORINV.DBF, so the second one passes /OVERWRITE and its
// stamps are read from the file that the first one left.
TEST(NetWare, RecordsCarryTheLoginAsUserIdStamp) {
    NetworkPc pc("netware.ini");
    const RunResult r = pc.qor({"STATUS", "LAN", "/FILETYPE=DBASE", "/OUTDIR=C:\\", "/ID"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // (a dBASE reader gives character fields without their trailing blanks)
    EXPECT_EQ(pc.records("QORINV.DBF", "ID,VALUE,USERID"),
              "4001|5|SUPERVISOR\n4002|SUPERVISOR|SUPERVISOR\n4003|01020304|SUPERVISOR\n"
              "4004|0000C0 123456|SUPERVISOR\n4005|3|SUPERVISOR\n4006|26|SUPERVISOR\n"
              "4007|3.26|SUPERVISOR\n100|Novell Netware 3.26|SUPERVISOR\n");
    // the USERID option wins over the login
    const RunResult given =
        pc.qor({"STATUS", "LAN", "/FILETYPE=DBASE", "/OUTDIR=C:\\", "/ID", "/USERID=ANN", "/OVERWRITE"});
    ASSERT_EQ(given.exitCode, 0) << given.err;
    // Four characters are the first record's stamp and its line end, so this looks at the first
    // record alone.
    EXPECT_EQ(pc.records("QORINV.DBF", "USERID").substr(0, 4), "ANN\n");
}

// MAI stands before LAN here, so records exist before the LAN items are reached. They must still
// carry the login, which means the stamp can't depend on the LAN records having been written
// first.
TEST(NetWare, RecordsCapturedBeforeTheLanItemsCarryTheLoginToo) {
    NetworkPc pc("netware.ini");
    const RunResult r = pc.qor({"STATUS", "MAI", "LAN", "/FILETYPE=DBASE", "/OUTDIR=C:\\", "/ID"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string users = pc.records("QORINV.DBF", "USERID");
    // Without this check an empty table would skip the loop below and the test would pass with
    // nothing compared.
    ASSERT_GT(users.size(), 0u);
    // Steps from line to line. It relies on the last line ending in a line feed, as Python's print
    // gives: the step then lands on users.size() and the loop ends. Without that line feed, npos +
    // 1 would wrap to 0 and start over.
    for (std::size_t at = 0; at < users.size(); at = users.find('\n', at) + 1)
        EXPECT_EQ(users.substr(at, users.find('\n', at) - at), "SUPERVISOR") << users;
}

// The login has 34 characters. The VALUE of item 4002 keeps all of them, while the USERID stamp
// keeps the first 30 and so ends in "WIN".
TEST(NetWare, ALongLoginIsCutTo30ForTheStamp) {
    NetworkPc pc("netware.ini", "login = ADMINISTRATOR_OF_THE_NORTH_WING_42");
    const RunResult r = pc.qor({"STATUS", "LAN", "/FILETYPE=DBASE", "/OUTDIR=C:\\", "/ID"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string records = pc.records("QORINV.DBF", "ID,VALUE,USERID");
    EXPECT_NE(records.find("4002|ADMINISTRATOR_OF_THE_NORTH_WING_42|ADMINISTRATOR_OF_THE_NORTH_WIN\n"),
              std::string::npos)
        << records;
}

TEST(NetWare, SkipLanAsksTheShellNothingSoNoLoginReachesTheStamp) {
    NetworkPc pc("netware.ini");
    const RunResult r = pc.qor({"STATUS", "MAI", "LAN", "/SKIPLAN", "/FILETYPE=DBASE", "/OUTDIR=C:\\", "/ID"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string users = pc.records("QORINV.DBF", "ID,USERID");
    // An empty table would also contain no SUPERVISOR, so records must exist before their absence
    // of a login means something.
    ASSERT_GT(users.size(), 0u);
    EXPECT_EQ(users.find("SUPERVISOR"), std::string::npos) << users;
}

// The word splits by decimal places: 30210 gives major 3, minor 2 and a last part of 10, shown as
// 3.02. The limit itself, 10000, gives nothing. Read as signed 16-bit words, 32768 is -32768 and
// 40000 is -25536, so both fall below the limit too.
TEST(Vines, VersionWordGivesItemsOnlyAbove10000AsASignedWord) {
    struct Case {
        const char* version;
        std::string records;  // ID|VALUE lines
    } cases[] = {
        {"30210", "5024|3\n5025|2\n5026|3.02\n5027|10\n100|Baynan Vines 3.02\n"},
        {"10001", "5024|1\n5025|0\n5026|1.00\n5027|1\n100|Baynan Vines 1.00\n"},
        {"10000", ""},
        {"32768", ""},
        {"40000", ""},
    };
    for (const Case& c : cases) {
        // A new PC for each case keeps the QORINV.DBF of the case before out of the comparison. An
        // empty expected string means that the table exists but holds no records.
        NetworkPc pc("vines.ini", std::string("version = ") + c.version);
        const RunResult r = pc.qor({"STATUS", "LAN", "/FILETYPE=DBASE", "/OUTDIR=C:\\"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(pc.records("QORINV.DBF", "ID,VALUE"), c.records) << c.version;
    }
}

TEST(Vines, ItemsOfVinesAreRecordsOnlyTheSummaryIsPrinted) {
    NetworkPc pc("vines.ini");
    const RunResult r = pc.qor({"STATUS", "LAN", "MAI"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find(textLine("LAN Summary", "Baynan Vines 3.02")), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("LAN INFORMATION"), std::string::npos) << r.out;
}

TEST(Networks, SkipLanGivesNoLanItemsOnAnyNetwork) {
    for (const char* profile : {"netware.ini", "vines.ini", "lanman.ini"}) {
        NetworkPc pc(profile);
        const RunResult r = pc.qor({"STATUS", "LAN", "MAI", "/SKIPLAN", "/FILETYPE=DBASE", "/OUTDIR=C:\\"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string ids = pc.records("QORINV.DBF", "ID");
        // The line feeds on both sides make the whole ID match, so that 100 isn't found inside a
        // longer number. The one put before ids lets the first record match as well.
        for (const char* code : {"\n100\n", "\n101\n", "\n4001\n", "\n5024\n", "\n500\n"})
            EXPECT_EQ(("\n" + ids).find(code), std::string::npos) << profile << ": " << ids;
    }
}

// All three networks would answer in this profile. The texts that must be missing, "Baynan" and
// "Computer Name", are the ones the other two print when NetWare does not answer, as the next test
// shows.
TEST(Networks, NetWareWinsOverVinesAndLanManager) {
    NetworkPc pc("netware.ini", "[vines]\nversion = 30210\n[lanman]\nstatus = 0\ncomputer = PC42\n");
    const RunResult r = pc.qor({"STATUS", "LAN", "MAI"});
    EXPECT_NE(r.out.find(textLine("LAN Summary", "Novell Netware 3.26")), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Baynan"), std::string::npos);
    EXPECT_EQ(r.out.find("Computer Name"), std::string::npos);
}

// Version 0.00 makes detection go on to the next network: Vines, then LAN Manager, then none. An
// empty summary means that no LAN Summary line may appear at all; a null lanItem means that no
// item is looked for.
TEST(Networks, AShellThatAnswersVersionZeroIsNoNetWare) {
    struct Case {
        const char* others;  // further network software of the profile
        std::string summary;
        const char* lanItem;  // an item of the LAN section, or none
    } cases[] = {
        {"[vines]\nversion = 30210\n", textLine("LAN Summary", "Baynan Vines 3.02"), nullptr},
        {"[lanman]\nstatus = 0\ncomputer = PC42\n", "", "Computer Name"},
        {"", "", nullptr},
    };
    for (const Case& c : cases) {
        // The version key has to come before c.others, because it belongs to the last section of
        // netware.ini and the others open sections of their own.
        NetworkPc pc("netware.ini", std::string("version = 0.00\n") + c.others);
        const RunResult r = pc.qor({"STATUS", "MAI", "LAN"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out.find("Novell"), std::string::npos) << c.others << "\n" << r.out;
        EXPECT_EQ(r.out.find("Userid"), std::string::npos) << c.others << "\n" << r.out;
        const std::string what = std::string(c.others) + "\n" + r.out;
        if (c.summary.empty()) {
            EXPECT_EQ(r.out.find("LAN Summary"), std::string::npos) << what;
        } else {
            EXPECT_NE(r.out.find(c.summary), std::string::npos) << what;
        }
        if (c.lanItem) {
            EXPECT_NE(r.out.find(c.lanItem), std::string::npos) << what;
        }
    }
}

}  // namespace

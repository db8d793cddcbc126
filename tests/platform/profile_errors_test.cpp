// A profile that does not parse names the file, the line and what was expected.
#include "platform/sim/machine_profile.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

using qor::platform::ProfileError;
using qor::platform::sim::parseMachineProfile;

// Feeds broken profiles to the parser and checks the text of the ProfileError that each one
// raises. A table pairs a whole profile with a piece of the expected message and one loop runs it;
// a separate test covers paths that cannot be read at all. A new diagnostic is pinned by adding a
// row.
struct BadProfile {
    const char* text;
    // Matched anywhere in the error text, so a row may leave out the file name or the tail. The
    // line number is checked just in the rows that spell out the machine.ini:N: prefix.
    const char* message;  // expected fragment of the error text
};

const BadProfile badProfiles[] = {
    {"[bios]\nmodel = XZ\n", "machine.ini:2: [bios] model: expected a hexadecimal byte, got \"XZ\""},
    {"[bios]\nmodel = 1FC\n", "machine.ini:2: [bios] model: expected a hexadecimal byte"},
    {"; one\n\n[biso]\n", "machine.ini:3: [biso]: unknown section"},
    {"[bios]\nmodle = FC\n", "machine.ini:2: [bios] modle: unknown key (expected model, submodel"},
    {"model = FC\n", "machine.ini:1: model: expected a [section] line before the first key"},
    {"[bios]\njust words\n", "machine.ini:2: expected [section] or key = value, got \"just words\""},
    {"[bios\n", "machine.ini:1: expected [section], got \"[bios\""},
    {"[bios]\n= 3\n", "machine.ini:2: [bios]: expected a key before \"=\""},
    {"[machine]\nbase = cloud\n", "[machine] base: expected bare or host, got \"cloud\""},
    {"[clock]\ndate = 1993-02-30\n", "[clock] date: expected a date as YYYY-MM-DD"},
    {"[clock]\ndate = 93-03-01\n", "[clock] date: expected a date"},
    {"[clock]\ntime = 25:00:00\n", "[clock] time: expected a time as HH:MM:SS, got \"25:00:00\""},
    {"[dos]\nversion = 6\n", "[dos] version: expected a version as major.minor"},
    {"[dos]\nverify = yes\n", "[dos] verify: expected 0 or 1, got \"yes\""},
    {"[dos]\nmachine_name = ABCDEFGHIJKLMNOP\n", "[dos] machine_name: expected a machine name of at most 15"},
    {"[dos]\ncurrent = WORK\n", "[dos] current: expected a drive and directory"},
    {"[drives]\nCC = c\n", "[drives] CC: unknown key (expected a drive letter A to Z)"},
    {"[drives]\nC = c, floppy\n", "[drives] C: expected a host directory, then any of removable"},
    {"[drives]\nC = c, total=12MB\n", "[drives] C: expected a decimal number"},
    {"[drives]\nC = c, free=18446744073709551616\n",
     "[drives] C: expected a decimal number from 0 to 18446744073709551615"},
    {"[drives]\nC =\n", "[drives] C: expected a host directory, got \"\""},
    {"[bios]\ndate = 01/10/1992\n", "[bios] date: expected 1 to 8 characters"},
    {"[bios]\nequipment = 12345\n", "[bios] equipment: expected a hexadecimal word"},
    {"[bios]\nbase_memory = 640K\n", "[bios] base_memory: expected a decimal number from 0 to 1024"},
    {"[bios]\ndisplay = 08 00 01\n", "[bios] display: expected one or two hexadecimal display codes"},
    {"[bios]\nprocessor = 586\n", "[bios] processor: expected a decimal number from 0 to 486"},
    {"[bios]\nprocessor = 385\n", "[bios] processor: expected 86, 186, 286, 386 or 486"},
    {"[cmos]\nXY = 44\n", "[cmos] XY: unknown key (expected a hexadecimal CMOS address)"},
    {"[cmos]\n10 = 444\n", "[cmos] 10: expected a hexadecimal byte"},
    {"[mca]\nslots = 8EFE GGGG\n", "[mca] slots: expected a hexadecimal word"},
    {"[mca]\nslots = 1 2 3 4 5 6 7 8 9\n", "[mca] slots: expected 1 to 8 hexadecimal POS identifiers"},
    {"[ems]\nframe = 10000\n", "[ems] frame: expected a hexadecimal word"},
    {"[ems]\ntotal_pages = -1\n", "[ems] total_pages: expected a decimal number"},
    {"[mouse]\nversion = eight\n", "[mouse] version: expected a version"},
    {"[multiplex]\n1000 = AL=FFF\n", "[multiplex] 1000: expected register answers such as AL=FF"},
    {"[multiplex]\n1000 = SI=0001\n", "[multiplex] 1000: expected register answers"},
    {"[multiplex]\n1000 =\n", "[multiplex] 1000: expected register answers"},
    {"[multiplex]\nINT2F = AL=FF\n", "[multiplex] INT2F: unknown key (expected a hexadecimal AX value)"},
    {"[netware]\nnetwork = 010203\n", "[netware] network: expected 8 hexadecimal digits"},
    {"[netware]\nnode = 0000C012345Z\n", "[netware] node: expected a hexadecimal byte"},
    {"[vines]\nversion = 3.02\n", "[vines] version: expected a decimal number"},
    {"[lanman]\nstatus = ok\n", "[lanman] status: expected a decimal number from 0 to 65535"},
    {"[lanman]\nwidgets = 3\n", "[lanman] widgets: unknown key (expected status, root, servers"},
    {"[lanman]\ndisks.SRV1 = A CC\n", "[lanman] disks.SRV1: expected drive letters"},
    {"[hllapi]\nreset = 0\n", "[hllapi] reset: unknown key (expected a decimal function number)"},
    {"[hllapi]\n21 = x\n", "[hllapi] 21: expected a decimal number"},
    {"[keyboard]\nkeys = AB\\q\n", "[keyboard] keys: expected characters with the escapes"},
    {"[keyboard]\nkeys = AB\\x4\n", "[keyboard] keys: expected characters with the escapes"},
    {"[keyboard]\nkeys = AB\\\n", "[keyboard] keys: expected characters with the escapes"},
    {"[keyboard]\nbuttons = A\n", "[keyboard] buttons: unknown key (expected keys)"},
};

TEST(ProfileErrors, EachBadLineNamesFileLineAndWhatWasExpected) {
    for (const auto& bad : badProfiles) {
        // Prints the profile text with a failure, since all rows share the same lines of code.
        SCOPED_TRACE(bad.text);
        try {
            // The text is parsed from memory. The second argument is the name that the messages
            // must carry, and no such file has to exist.
            parseMachineProfile(bad.text, "machine.ini", "/tmp");
            // Reached when the parser accepts the bad text. ADD_FAILURE does not throw, so the
            // remaining rows still run. An exception of another type is not caught here and fails
            // the test.
            ADD_FAILURE() << "no error";
        } catch (const ProfileError& e) {
            EXPECT_NE(std::string(e.what()).find(bad.message), std::string::npos) << e.what();
        }
    }
}

TEST(ProfileErrors, AProfileThatCannotBeReadIsAProfileError) {
    qortest::TempDir dir;
    // The second path exists but is a folder. On Linux a folder can be opened for reading and
    // fails only at the read, so a check of the open alone would miss it.
    for (const auto& path : {std::string("/nonexistent/qor/machine.ini"), dir.path().string()}) {
        try {
            qor::platform::sim::readMachineProfile(path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const ProfileError& e) {
            // No line number stands between the path and the reason, because no line was read.
            EXPECT_NE(std::string(e.what()).find(path + ": cannot read the machine profile"), std::string::npos);
        }
    }
}

}  // namespace

// A simulated PC answers from its profile: every section, base = bare against base = host.
#include "platform/host/host_machine.h"
#include "platform/sim/machine_profile.h"
#include "platform/terminal.h"
#include "support/sim_pc.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace qor::platform;
using qortest::profileMachine;
using qortest::TempDir;

// Builds simulated PCs from profile text and checks what each service answers. The long profile
// here fills its sections and feeds the FullProfile tests, which build a fresh machine from it
// each time. The later groups use short profiles to show what a missing section means on a bare
// base, what the host supplies on the default base, and how loosely the syntax may be written. The
// last tests go through createMachine and the QORMACHINE variable, the qor program itself, and the
// example in the documentation.
const char* const fullProfile = R"(
[Machine]
Base = Bare                 ; only what this file says

[clock]
date = 1993-03-01
time = 13:45:00

[dos]
version = 6.20
verify = 1
machine_name = PC42
current = C:\WORK

[drives]
C = c
F = server, remote, total=104857600, free=52428800
a = floppy, removable
D = dead, bad

[bios]
MODEL = FC
submodel = 01
revision = 00
feature1 = 06
date = 01/10/92
equipment = 4461
base_memory = 640
extended_memory = 3072
display = 08 00
processor = 386
eisa = 0

[cmos]
10 = 44
12 = F0
19 = 2F

[mca]
slots = 8EFE FFFF FFFF FFFF FFFF FFFF FFFF FFFF

[ems]
version = 40
frame = E000
total_pages = 2048
free_pages = 512

[mouse]
version = 8.20
type = 4
irq = 4

[multiplex]
1000 = AL=FF
4300 = AL=80
AD80 = BX=0001 ch=12

[netware]
version = 3.26
connection = 5
login = SUPERVISOR
network = 01020304
node = 0000C0123456

[vines]
version = 30210

[lanman]
status = 0
root = C:\LANMAN
computer = PC42
user = ANN
langroup = SALES
ver_major = 2
ver_minor = 1
servers = SRV1 srv2
disks.SRV1 = A C D
share.srv1 = srv1

[hllapi]
21 = 0
90 = 3

[keyboard]
keys = SMITH\tJOHN\x17
)";

// GoogleTest makes a new fixture object for each test, so files added or handlers installed on one
// machine do not carry over to the next test's machine.
class FullProfile : public ::testing::Test {
protected:
    void SetUp() override {
        // The folders that the profile names are made before the machine is built. c/work backs
        // the current directory C:\WORK, and srv1 backs the share of SRV1.
        for (const char* d : {"c/work", "server", "floppy", "dead", "srv1"})
            std::filesystem::create_directories(dir / d);
        machine = profileMachine(fullProfile, dir);
    }
    // Declared before the machine and so destroyed after it: the machine's drives point into this
    // folder.
    TempDir dir;
    std::unique_ptr<Machine> machine;
};

TEST_F(FullProfile, DosAndClock) {
    EXPECT_EQ(machine->dos().dosVersion().major, 6);
    EXPECT_EQ(machine->dos().dosVersion().minor, 20);
    // A bare machine with a DOS version of its own has no kernel text to show.
    EXPECT_FALSE(machine->dos().osVersionText());
    EXPECT_TRUE(machine->dos().verifyFlag());
    EXPECT_EQ(machine->dos().machineName(), "PC42");
    const DateTime t = machine->dos().now();
    EXPECT_EQ(std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second, t.weekday),
              std::make_tuple(1993, 3, 1, 13, 45, 0, 1));  // a Monday
}

TEST_F(FullProfile, DrivesLiveInFoldersBesideTheProfile) {
    auto& fs = machine->files();
    // The letters come back in upper case and in alphabetical order, although the profile lists C
    // first and writes the floppy as a small a.
    EXPECT_EQ(fs.driveLetters(), (std::vector<char>{'A', 'C', 'D', 'F'}));
    const DriveMapping* f = fs.drive('F');
    ASSERT_TRUE(f);
    // A relative folder in the profile is taken from the profile's own folder, not from the
    // working directory.
    EXPECT_EQ(f->hostRoot, (dir / "server").string());
    EXPECT_TRUE(f->remote);
    EXPECT_EQ(f->fixedTotal, 104857600u);
    EXPECT_EQ(f->fixedFree, 52428800u);
    EXPECT_TRUE(fs.drive('A')->removable);
    EXPECT_TRUE(fs.drive('D')->bad);
    EXPECT_EQ(fs.currentDrive(), 'C');
    EXPECT_EQ(fs.currentDirectory('C'), "\\WORK");
}

TEST_F(FullProfile, Bios) {
    const auto table = machine->bios().configTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(std::tie(table->model, table->submodel, table->revision, table->feature1),
              std::make_tuple(0xFC, 0x01, 0x00, 0x06));
    const auto date = machine->bios().biosDateBytes();
    // The date is eight bytes without a closing zero, so the string is built from the range.
    EXPECT_EQ(std::string(date.begin(), date.end()), "01/10/92");
    // The profile writes the equipment word in hexadecimal and the memory sizes in decimal: 4461
    // is read as 0x4461, but 3072 as plain 3072.
    EXPECT_EQ(machine->bios().equipmentWord(), 0x4461);
    EXPECT_EQ(machine->bios().baseMemoryKB(), 640u);
    EXPECT_EQ(machine->bios().extendedMemoryKB(), 3072u);
    ASSERT_TRUE(machine->bios().displayCombination());
    // Of the two codes in the display line, the first is the active one.
    EXPECT_EQ(machine->bios().displayCombination()->active, 0x08);
    EXPECT_EQ(machine->bios().processorClass(), 386);
    EXPECT_EQ(machine->ports().eisaProbe(), 0);
}

TEST_F(FullProfile, PortsAnswerListedBytesAndZeroElsewhere) {
    EXPECT_EQ(machine->ports().readCmos(0x10), 0x44);
    EXPECT_EQ(machine->ports().readCmos(0x19), 0x2F);
    // Once there is a [cmos] section, an address it does not list reads as zero. A bare machine
    // without the section gives no value at all.
    EXPECT_EQ(machine->ports().readCmos(0x11), 0x00);
    const auto slots = machine->ports().posIds();
    EXPECT_EQ(slots[0], 0x8EFE);
    EXPECT_EQ(slots[7], 0xFFFF);
}

TEST_F(FullProfile, MultiplexSetsOnlyTheListedRegisters) {
    struct Case {
        std::uint16_t ax, bx;
        std::uint16_t outAx, outBx, outCx;
    };
    // A listed function changes just the registers it names: AD80 sets BX to 0001 and CH to 12, so
    // CX becomes 1200 and AL stays 80. An unlisted function clears AL instead, so 16FF returns
    // 1600 and leaves BX alone.
    const Case cases[] = {
        {0x1000, 0x0000, 0x10FF, 0x0000, 0x0000}, {0x4300, 0x0000, 0x4380, 0x0000, 0x0000},
        {0xAD80, 0x1234, 0xAD80, 0x0001, 0x1200}, {0x1600, 0x5555, 0x1600, 0x5555, 0x0000},  // unlisted: AL = 00
        {0x16FF, 0x0000, 0x1600, 0x0000, 0x0000},
    };
    for (const auto& c : cases) {
        Registers in;
        in.ax = c.ax;
        in.bx = c.bx;
        const Registers out = machine->drivers().multiplex(in);
        EXPECT_EQ(out.ax, c.outAx) << std::hex << c.ax;
        EXPECT_EQ(out.bx, c.outBx) << std::hex << c.ax;
        EXPECT_EQ(out.cx, c.outCx) << std::hex << c.ax;
    }
}

TEST_F(FullProfile, ResidentDrivers) {
    ASSERT_TRUE(machine->drivers().ems());
    // The version is read as hexadecimal digits and the page counts as decimal numbers.
    EXPECT_EQ(machine->drivers().ems()->version, 0x40);
    EXPECT_EQ(machine->drivers().ems()->frameSegment, 0xE000);
    EXPECT_EQ(machine->drivers().ems()->totalPages, 2048u);
    EXPECT_EQ(machine->drivers().ems()->freePages, 512u);
    ASSERT_TRUE(machine->drivers().mouse());
    // The part after the point is a whole number, so 8.20 has minor 20, not 2.
    EXPECT_EQ(std::tie(machine->drivers().mouse()->major, machine->drivers().mouse()->minor), std::make_tuple(8, 20));
    EXPECT_EQ(machine->drivers().mouse()->type, 4);
    EXPECT_EQ(machine->drivers().mouse()->irq, 4);
    const auto nw = machine->drivers().netware();
    ASSERT_TRUE(nw);
    EXPECT_EQ(std::tie(nw->major, nw->minor, nw->connection), std::make_tuple(3, 26, 5));
    EXPECT_EQ(nw->login, "SUPERVISOR");
    // Each pair of hexadecimal digits is one byte, in the order written.
    EXPECT_EQ(nw->network, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(nw->node, (std::array<std::uint8_t, 6>{0, 0, 0xC0, 0x12, 0x34, 0x56}));
    EXPECT_EQ(machine->drivers().vinesVersion(), 30210u);
}

TEST_F(FullProfile, LanManager) {
    // A size of 0 is refused with 2123, but the answer says how much room is needed. Asking again
    // with exactly that size succeeds.
    const auto asked = machine->lan().netWkstaGetInfo(0);
    EXPECT_EQ(asked.status, 2123);
    EXPECT_GT(asked.totalAvailable, 0u);
    const auto w = machine->lan().netWkstaGetInfo(asked.totalAvailable);
    EXPECT_EQ(w.status, 0);
    EXPECT_EQ(w.root, "C:\\LANMAN");
    EXPECT_EQ(w.fields.at("computer"), "PC42");
    EXPECT_EQ(w.fields.at("ver_major"), "2");
    // Server names come back in upper case, so srv2 is listed as SRV2.
    EXPECT_EQ(machine->lan().lanmanServers(), (std::vector<std::string>{"SRV1", "SRV2"}));
    std::vector<std::uint8_t> buffer(4000);
    const auto disks = machine->lan().netServerDiskEnum("\\\\srv1", buffer);
    EXPECT_EQ(disks.status, 0);
    EXPECT_EQ(disks.entriesRead, 3u);
    // Each drive takes three bytes: letter, colon and zero. Three drives make nine, and the length
    // is given because a plain literal would end at its first zero.
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 9), std::string("A:\0C:\0D:\0", 9));
    EXPECT_EQ(machine->lan().netServerDiskEnum("\\\\SRV9", buffer).status, 53);
    // The profile writes this key as share.srv1, so the lookup ignores case as well as the leading
    // backslashes.
    EXPECT_EQ(machine->lan().lanmanShareRoot("\\\\SRV1"), (dir / "srv1").string());
    // SRV2 is a listed server but has no share line, so it has no folder.
    EXPECT_FALSE(machine->lan().lanmanShareRoot("SRV2"));
}

TEST_F(FullProfile, AServersAdministrativeShareIsItsFolderForThatDrive) {
    std::filesystem::create_directories(dir / "srv1" / "c" / "Apps");
    qortest::writeFile(dir / "srv1" / "c" / "Apps" / "Word.exe", "MZ");
    auto& fs = machine->files();
    // C$ leads to the folder c inside the server's share folder. The rest of the path is matched
    // without regard to case and returned in the host's spelling.
    EXPECT_EQ(fs.hostPath("\\\\SRV1\\C$\\APPS\\WORD.EXE"), (dir / "srv1" / "c" / "Apps" / "Word.exe").string());
    auto search = fs.findFirst("\\\\srv1\\c$\\apps\\*.*", 0);
    ASSERT_TRUE(search);
    FindRecord r;
    ASSERT_TRUE(search->next(r));
    // The search reports the DOS form of the name, in upper case, whatever the host file is
    // called.
    EXPECT_EQ(r.name, "WORD.EXE");
    EXPECT_FALSE(fs.findFirst("\\\\SRV2\\C$\\*.*", 0)) << "SRV2 has no share folder";
}

TEST_F(FullProfile, AUserBreakReachesAWalkAtItsNextFindNext) {
    // Several files make sure that the walk still has entries left when the break arrives after
    // the first.
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) qortest::writeFile(dir / "c" / name, "x");
    // A type local to this test, so EXPECT_THROW can be met by nothing but the handler's own
    // exception.
    struct Break {};
    ASSERT_TRUE(machine->console().installBreakHandler([] { throw Break{}; }));
    auto search = machine->files().findFirst("C:\\*.*", 0);
    ASSERT_TRUE(search);
    FindRecord r;
    ASSERT_TRUE(search->next(r));
    BreakSignal::raiseFlag();
    // The pending break is delivered on entry to next(), and the handler's exception passes out
    // through the search to the caller.
    EXPECT_THROW(search->next(r), Break);
    // Replaces the throwing handler, so that a later poll on this machine no longer throws.
    machine->console().installBreakHandler([] {});
}

TEST_F(FullProfile, HllapiAnswersListedCodesAndZeroForOthers) {
    std::string data;
    int length = 0;
    EXPECT_EQ(machine->lan().hllapi(21, data, length), 0);
    EXPECT_EQ(machine->lan().hllapi(90, data, length), 3);
    // With an [hllapi] section an unlisted function answers 0. Without the section the answer is
    // 1, as the bare profile shows.
    EXPECT_EQ(machine->lan().hllapi(99, data, length), 0);
}

TEST_F(FullProfile, KeysComeInOrderThenEscapeWithoutATerminal) {
    std::string typed;
    // Eleven keys: SMITH, a tab, JOHN and \x17. The profile is a raw string, so the escapes reach
    // the parser as text and are decoded there.
    for (int i = 0; i < 11; ++i) typed += static_cast<char>(machine->bios().readKey());
    EXPECT_EQ(typed, "SMITH\tJOHN\x17");
    // With a terminal attached, the next read would wait for a real key.
    if (Terminal().available()) GTEST_SKIP() << "past the keys the host keyboard is read";
    EXPECT_EQ(machine->bios().readKey(), key::Escape);
}

// Optional services come back empty here, while plain values still have defaults: DOS 6, 640 KB of
// base memory and FFFF for the slots.
TEST(BareProfile, AnAbsentSectionMeansAnAbsentService) {
    TempDir dir;
    auto m = profileMachine("[machine]\nbase = bare\n", dir);
    EXPECT_EQ(m->dos().dosVersion().major, 6);
    EXPECT_FALSE(m->dos().osVersionText());
    EXPECT_FALSE(m->dos().machineName());
    EXPECT_FALSE(m->dos().verifyFlag());
    EXPECT_TRUE(m->files().driveLetters().empty());
    EXPECT_FALSE(m->bios().configTable());
    EXPECT_FALSE(m->bios().displayCombination());
    EXPECT_EQ(m->bios().biosDateBytes(), (std::array<std::uint8_t, 8>{}));
    EXPECT_EQ(m->bios().equipmentWord(), 0);
    EXPECT_EQ(m->bios().baseMemoryKB(), 640u);
    EXPECT_EQ(m->bios().extendedMemoryKB(), 0u);
    EXPECT_EQ(m->bios().processorClass(), 0);
    // No value at all, which differs from a byte that reads as zero.
    EXPECT_FALSE(m->ports().readCmos(0x10));
    EXPECT_EQ(m->ports().posIds()[0], 0xFFFF);
    EXPECT_EQ(m->ports().eisaProbe(), 0xFF);
    EXPECT_FALSE(m->drivers().ems());
    EXPECT_FALSE(m->drivers().mouse());
    EXPECT_FALSE(m->drivers().netware());
    EXPECT_FALSE(m->drivers().vinesVersion());
    EXPECT_EQ(m->lan().netWkstaGetInfo(0).status, 2138);
    EXPECT_EQ(m->lan().netServerDiskEnum("\\\\SRV1", {}).status, 2138);
    EXPECT_TRUE(m->lan().lanmanServers().empty());
    std::string data;
    int length = 0;
    EXPECT_EQ(m->lan().hllapi(21, data, length), 1);
    Registers in;
    in.ax = 0x4300;
    EXPECT_EQ(m->drivers().multiplex(in).ax, 0x4300);
}

TEST(BareProfile, ConfigurationServiceNeedsAModel) {
    TempDir dir;
    // A submodel alone gives no table. A model alone does, with the other fields at zero.
    EXPECT_FALSE(profileMachine("[machine]\nbase=bare\n[bios]\nsubmodel = 01\n", dir)->bios().configTable());
    const auto t = profileMachine("[machine]\nbase=bare\n[bios]\nmodel = F8\n", dir)->bios().configTable();
    ASSERT_TRUE(t);
    EXPECT_EQ(std::tie(t->model, t->submodel, t->feature1), std::make_tuple(0xF8, 0, 0));
}

TEST(BareProfile, LanmanNotStartedAnswersItsStatusForDisksToo) {
    TempDir dir;
    auto m = profileMachine("[machine]\nbase=bare\n[lanman]\nstatus = 2138\ndisks.SRV1 = C\n", dir);
    EXPECT_EQ(m->lan().netWkstaGetInfo(0).status, 2138);
    // SRV1 has a disk line, but the status of the service is answered first, so the list is not
    // reached.
    EXPECT_EQ(m->lan().netServerDiskEnum("SRV1", {}).status, 2138);
}

TEST(HostBasedProfile, OnlyWhatTheFileSaysOverridesTheHost) {
    TempDir dir;
    // The host is asked at run time and compared with the profile machine, so the test holds on
    // boxes with different memory or names.
    host::HostMachine host;
    auto m = profileMachine(
        "; base = host is the default\n[dos]\nverify = 1\n[bios]\nfeature1 = 02\n"
        "[cmos]\n10 = 44\n",
        dir);
    EXPECT_EQ(m->dos().dosVersion().major, host.dosVersion().major);
    EXPECT_EQ(m->dos().dosVersion().minor, host.dosVersion().minor);
    EXPECT_EQ(m->dos().osVersionText(), host.osVersionText());
    EXPECT_EQ(m->dos().machineName(), host.machineName());
    EXPECT_TRUE(m->dos().verifyFlag());
    const auto t = m->bios().configTable();
    ASSERT_TRUE(t);
    // Overrides work key by key: feature1 comes from the file, while model and submodel stay those
    // of the host.
    EXPECT_EQ(std::tie(t->model, t->submodel, t->feature1), std::make_tuple(0xFC, 0x01, 0x02));
    EXPECT_EQ(m->bios().extendedMemoryKB(), host.extendedMemoryKB());
    EXPECT_EQ(m->bios().equipmentWord(), host.equipmentWord());
    EXPECT_EQ(m->ports().readCmos(0x10), 0x44);
    // An address missing from the section falls through to the host, and to 0 where the host has
    // no value either.
    EXPECT_EQ(m->ports().readCmos(0x11), host.readCmos(0x11).value_or(0));
    EXPECT_EQ(m->files().drive('C')->hostRoot, "/");
}

TEST(HostBasedProfile, StartsInTheWorkingDirectoryWhereABareOneStartsAtTheRoot) {
    TempDir dir;
    std::filesystem::create_directories(dir / "c" / "Work");
    const auto before = std::filesystem::current_path();
    // Stays in force for the whole loop, because each row builds a new machine that may start from
    // it.
    std::filesystem::current_path(dir / "c" / "Work");
    // The first row follows the working directory and shows Work in upper case. The bare one
    // starts at the root, and in the last row a written current setting wins over the working
    // directory.
    struct Case {
        const char* profile;
        const char* current;
    } cases[] = {
        {"[drives]\nC = c\n", "C:\\WORK"},
        {"[machine]\nbase = bare\n[drives]\nC = c\n", "C:\\"},
        {"[drives]\nC = c\n[dos]\ncurrent = C:\\\n", "C:\\"},
    };
    for (const Case& c : cases) {
        auto m = profileMachine(c.profile, dir);
        // An empty path resolves to the current drive and directory.
        EXPECT_EQ(m->files().fullPath(""), c.current) << c.profile;
    }
    std::filesystem::current_path(before);
}

TEST(HostBasedProfile, ADosVersionReplacesTheKernelText) {
    TempDir dir;
    auto m = profileMachine("[dos]\nversion = 10.30\n", dir);
    EXPECT_EQ(m->dos().dosVersion().major, 10);
    EXPECT_EQ(m->dos().dosVersion().minor, 30);
    EXPECT_FALSE(m->dos().osVersionText());
}

TEST(HostBasedProfile, ListedDrivesReplaceTheHostDrivesOfTheirLetter) {
    TempDir dir;
    std::filesystem::create_directories(dir / "c");
    // The second path is tidied to the same folder as the first: the dot parts and the trailing
    // slash are gone. Drive letters may be written in lower case.
    auto m = profileMachine("[drives]\nc = c\nq = ./c/../c/, remote\n", dir);
    EXPECT_EQ(m->files().drive('C')->hostRoot, (dir / "c").string());
    EXPECT_EQ(m->files().drive('Q')->hostRoot, (dir / "c").string());
    EXPECT_TRUE(m->files().drive('Q')->remote);
}

TEST(ProfileSyntax, CaseCommentsAndBlanksDoNotMatter) {
    TempDir dir;
    // Covers blanks inside the brackets, CRLF line ends and a comment that touches its value.
    auto m =
        profileMachine("  [ DOS ]   ; system\r\n  MACHINE_NAME=PC7;comment\r\n\r\n[Clock]\nDate=2001-12-31\n", dir);
    EXPECT_EQ(m->dos().machineName(), "PC7");
    EXPECT_EQ(m->dos().now().year, 2001);
    EXPECT_EQ(m->dos().now().weekday, 1);
    // A date without a time stands at midnight.
    EXPECT_EQ(m->dos().now().hour, 0);
}

TEST(ProfileSyntax, AbsolutePathsStayAsWritten) {
    TempDir dir, other;
    auto m = profileMachine("[machine]\nbase=bare\n[drives]\nC = " + other.path().string() + "\n", dir);
    EXPECT_EQ(m->files().drive('C')->hostRoot, other.path().string());
}

TEST(CreateMachine, WithoutAProfileTheHostDriveCIsTheRoot) {
    ::unsetenv("QORMACHINE");
    // The variable is read at this call, so it has to be cleared first or a setting from the
    // caller's shell would choose another machine.
    auto m = createMachine();
    ASSERT_TRUE(m->files().drive('C'));
    EXPECT_EQ(m->files().drive('C')->hostRoot, "/");
    EXPECT_EQ(m->files().hostPath("C:\\"), "/");
}

TEST(CreateMachine, QormachineNamesTheProfile) {
    TempDir dir;
    qortest::writeFile(dir / "pc.ini", "[dos]\nmachine_name = FROMFILE\n");
    ::setenv("QORMACHINE", (dir / "pc.ini").c_str(), 1);
    auto m = createMachine();
    ::unsetenv("QORMACHINE");
    EXPECT_EQ(m->dos().machineName(), "FROMFILE");
}

TEST(CreateMachine, ABadProfileEndsQorWithExitCodeOne) {
    TempDir dir;
    qortest::writeFile(dir / "machine.ini", "[bios]\n\nmodel = XZ\n");
    qortest::RunOptions options;
    // The variable goes to the child alone. The program runs as its own process, which lets the
    // test see its exit code and error output.
    options.env["QORMACHINE"] = (dir / "machine.ini").string();
    const auto r = qortest::runQor({"STATUS"}, options);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("machine.ini:3: [bios] model: expected a hexadecimal byte, got \"XZ\""), std::string::npos)
        << r.err;
}

}  // namespace

namespace {

// Ties the documentation to the parser: a renamed key or section breaks this test until the
// example is changed as well.
TEST(ProfileDocumentation, TheFullExampleParses) {
    const std::string doc = qortest::readFile(qortest::fixture("../../docs/machine-profile.md"));
    const auto heading = doc.find("## A full example");
    ASSERT_NE(heading, std::string::npos);
    // Four characters are skipped, the fence and its line end, so the profile text starts on the
    // line below.
    const auto start = doc.find("```\n", heading) + 4;
    const auto end = doc.find("```", start);
    const auto profile = qor::platform::sim::parseMachineProfile(doc.substr(start, end - start), "example.ini", "/tmp");
    EXPECT_FALSE(profile.baseHost);
    // The example has to fill each of these sections; dropping one from the document fails here
    // even though the rest still parses.
    EXPECT_TRUE(profile.clock && profile.dos && profile.drives && profile.bios && profile.cmos && profile.mcaSlots &&
                profile.ems && profile.mouse && profile.multiplex && profile.netware && profile.vines &&
                profile.lanman && profile.hllapi && profile.keyboard && profile.host);
}

}  // namespace

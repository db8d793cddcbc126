// The MCA request type on simulated Micro Channel machines: slots read through the POS
// registers or CMOS, boards named from the adapter name tables.
#include "programs/programs_test_support.h"

namespace {

using namespace qortest;

// In the profile's configuration table, feature1 bit 02 says the bus is Micro Channel. The tests
// below vary this byte: 00 is no Micro Channel, 06 adds extended CMOS, and 04 is extended CMOS
// alone.
const std::string kMicroChannel = "[bios]\nmodel = F8\nsubmodel = 00\nrevision = 00\nfeature1 = 02\n";
// One adapter id for each of the eight slots. FFFF marks an empty slot, which gets no line in the
// report.
const std::string kSlots = "[mca]\nslots = 8EFE FFFF FFFF FFFF FFFF FFFF FFFF FFFF\n";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// descrip is exactly 100 wide, so a longer text loses its end in the table.
void adapterTable(Pc& pc, int n, const std::vector<Row>& rows) {
    writeTable(pc.in("QORMCA" + std::to_string(n) + ".DBF"), {{"id", 'C', 4, 0}, {"descrip", 'C', 100, 0}}, rows);
}

TEST(Mca, OneBoardWithoutTablesHasAnEmptyDescription) {
    Pc pc(kMicroChannel + kSlots);
    RunResult r = pc.qor({"STATUS", "MCA"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "MCA BOARD INFORMATION")) << r.out;
    // The description stands between four blanks and two, so an empty one leaves six blanks after
    // the id.
    EXPECT_TRUE(contains(r.out, "\n  1.  8EFE      \n")) << r.out;
    EXPECT_FALSE(contains(r.out, "  2.  ")) << r.out;
}

TEST(Mca, BoardsAreNamedFromTheTablesInOrder) {
    // Slots 1, 3 and 8 are filled. The report numbers the boards found, not the slots, so they
    // must come out as 1, 2 and 3.
    Pc pc(kMicroChannel + "[mca]\nslots = 8EFE FFFF 0E7F FFFF FFFF FFFF FFFF DDFF\n");
    // The name takes 20 columns and the blanks 80, so "cut" falls outside the field and the
    // trailing blanks must not reach the report. The lower-case id must still match 0E7F.
    adapterTable(pc, 1,
                 {{{"id", "8EFE"}, {"descrip", "Token-Ring Adapter/A" + std::string(80, ' ') + "cut"}},
                  {{"id", "0e7f"}, {"descrip", "First table"}}});
    // 0E7F is in both tables and the first one must win. DDFF is only here, so the search has to
    // go on to the second table.
    adapterTable(pc, 2, {{{"id", "0E7F"}, {"descrip", "Second table"}}, {{"id", "DDFF"}, {"descrip", "Memory card"}}});
    RunResult r = pc.qor({"STATUS", "MCA", "/DEBUG=I"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "  1.  8EFE    Token-Ring Adapter/A  \n")) << r.out;
    EXPECT_TRUE(contains(r.out, "  2.  0E7F    First table  \n")) << r.out;
    EXPECT_TRUE(contains(r.out, "  3.  DDFF    Memory card  \n")) << r.out;
    EXPECT_TRUE(contains(r.out, "Loading data from C:\\IN\\QORMCA1.DBF. Please wait...")) << r.out;
    EXPECT_TRUE(contains(r.err, "Retrieving data from - C:\\IN\\QORMCA2.DBF")) << r.err;
    // The POS registers hold the id low byte first: fe at 0x100 and 8e at 0x101 make 8EFE.
    EXPECT_TRUE(contains(r.out, "\n0x100=fe   0x101=8e   0x102=0   0x103=0   0x104=0   0x105=0   \nid 0 = 8EFE\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "MCA id 1 = FFFF\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "   8EFE  ***  8EFE^Token-Ring Adapter/A")) << r.out;
}

TEST(Mca, OtherMachinesAddNothingUnlessIsmca) {
    // The slots are the same as on the Micro Channel machine, so only the configuration table can
    // keep the section out.
    Pc isa("[bios]\nmodel = FC\nsubmodel = 01\nrevision = 00\nfeature1 = 00\n" + kSlots);
    EXPECT_FALSE(contains(isa.qor({"STATUS", "MCA"}).out, "MCA BOARD INFORMATION"));
    EXPECT_TRUE(contains(isa.qor({"STATUS", "MCA", "/ISMCA"}).out, "  1.  8EFE      \n"));
}

TEST(Mca, CmosMethodReadsTheSlotsOfTheStandardCmos) {
    // Each id takes two CMOS bytes from 19 on, low byte first: FE and 8E give 8EFE, 7F and 0E give
    // 0E7F. The fourth pair is not set and reads as 0000, which counts as a board.
    Pc pc(kMicroChannel + kSlots + "[cmos]\n19 = FE\n1A = 8E\n1B = FF\n1C = FF\n1D = 7F\n1E = 0E\n");
    RunResult r = pc.qor({"STATUS", "MCA", "/MCA2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Four slots from CMOS (the second empty); the four not read stay 0000.
    EXPECT_TRUE(contains(r.out,
                         "  1.  8EFE      \n  2.  0E7F      \n  3.  0000      \n  4.  0000      \n"
                         "  5.  0000      \n  6.  0000      \n  7.  0000      \n"))
        << r.out;
    // With CMOS access switched off even the first slot stays 0000, though the profile has bytes
    // for it.
    EXPECT_TRUE(contains(pc.qor({"STATUS", "MCA", "/MCA2", "/NOHW=C"}).out, "  1.  0000      \n"));
}

TEST(Mca, CmosMethodReadsSevenSlotsOfTheExtendedCmos) {
    // Extended CMOS keeps the ids 23 hex apart: 23, 46, 69, 8C, AF, D2 and F5. The bytes here fill
    // the first, second and seventh slot.
    Pc pc("[bios]\nmodel = F8\nsubmodel = 00\nrevision = 00\nfeature1 = 06\n" + kSlots +
          "[cmos]\n23 = FE\n24 = 8E\n46 = FF\n47 = FF\nF5 = FF\nF6 = DD\n");
    RunResult r = pc.qor({"STATUS", "MCA", "/MCA2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.out,
                         "  1.  8EFE      \n  2.  0000      \n  3.  0000      \n  4.  0000      \n"
                         "  5.  0000      \n  6.  DDFF      \n  7.  0000      \n"))
        << r.out;
    // Eight entries less the empty second slot leave seven lines. The last of them is the eighth
    // slot, which this method does not read.
    EXPECT_FALSE(contains(r.out, "  8.  ")) << r.out;
    // ISMCA on a machine whose configuration table says extended CMOS but no Micro Channel:
    // the same seven slots.
    Pc ismca("[bios]\nmodel = FC\nsubmodel = 01\nrevision = 00\nfeature1 = 04\n[cmos]\n23 = FE\n24 = 8E\n");
    EXPECT_TRUE(contains(ismca.qor({"STATUS", "MCA", "/MCA2", "/ISMCA"}).out, "  1.  8EFE      \n  2.  0000      \n"));
}

TEST(Mca, BoardRecordsInTheStatusFile) {
    Pc pc(kMicroChannel + kSlots);
    adapterTable(pc, 1, {{{"id", "8EFE"}, {"descrip", "Token-Ring"}}});
    RunResult r = pc.qor({"STATUS", "MCA", "/FILETYPE=DBASE"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    RunResult values = python("from dbfread import DBF\nfor r in DBF('" + pc.host("QORINV.DBF").string() +
                              "'): print(r['ID'], r['VALUE'])\n");
    // Id and name are joined by a caret in one record of item 34, and the seven empty slots write
    // none.
    EXPECT_EQ(values.out, "34 8EFE^Token-Ring\n");
}

TEST(Mca, TestmcaCommand) {
    Pc pc(kMicroChannel + kSlots);
    RunResult r = pc.qor({"TESTMCA"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(contains(r.out, "Testing MCA")) << r.out;
}

}  // namespace

// Detection routines against simulated answers: model names, BIOS date, bus, CMOS, mouse,
// DOS extensions.
#include "status/captures.h"
#include "status/cmos.h"
#include "status/dos_version.h"
#include "status/drives.h"
#include "status/machine_id.h"
#include "status/status_state.h"
#include "status_test_run.h"

#include <gtest/gtest.h>

namespace {

using namespace qortest;

// There is no [bios] or other hardware section here, so each test adds its own. The text ends
// inside [drives], and whatever is added has to begin with a section heading.
const char* kBare = "[machine]\nbase = bare\n[dos]\nversion = 6.20\n[drives]\nC = c\n";

TEST(ModelTable, NamesByCodeAndRevision) {
    struct Case {
        int code;
        int revision;
        const char* name;
    };
    // The low byte of the code is the model and the high byte the submodel, so 0x01FC is model FC,
    // submodel 01. The revision then chooses between names for one code: 30h makes it a Tandy, 12h
    // a Compaq. A code outside the table is printed as four hex digits.
    const Case cases[] = {
        {0x01FC, 0x30, "Tandy 3000NL"},
        {0x01FC, 0x00, "PC-AT 3x9 or clone"},
        {0x01FC, 0xFF, "PC-AT 3x9 or clone"},
        {0x01FC, 0x12, "Compaq 286/386 or clone"},
        {0x00FC, 0x01, "PC-AT 2x9"},
        {0x00FC, 0xFF, "PC-AT"},
        {0x00FC, 0x00, "Industrial AT 7531/2"},
        {0x00FB, 0x01, "PC-XT w/Enh Kbd, 3.5in support"},
        {0x00FB, 0x02, "PC-XT"},
        {0x04FC, 0x03, "PS/2-50Z"},
        {0x04FC, 0x00, "PS/2-50"},
        {0x81FC, 0x00, "AT clone with Phoenix 386 BIOS"},
        {0x1BF8, 0x00, "PS/2-70 486"},
        {0x0AFC, 0x00, "UNKNOWN (0AFC)"},
        {0xABCD, 0x00, "UNKNOWN (ABCD)"},
    };
    // std::hex makes a failure show the code in the form the table uses.
    for (const Case& c : cases)
        EXPECT_EQ(qor::status::modelName(c.code, static_cast<std::uint8_t>(c.revision)), c.name) << std::hex << c.code;
}

TEST(MainCapture, ModelItemsBiosDateAndBus) {
    struct Case {
        const char* bios;
        const char* options;
        std::vector<std::pair<int, std::string>> expected;  // items 19, 20, 27, 61 in capture order
    };
    // Submodel 0A and model FC combine to 0AFC, which has no name. The date 01-10-92 is refused
    // because of its dashes and becomes "Unknown". Submodel and revision count as 0 when they are
    // not given, so model FC alone is 00FC with revision 0, the Industrial AT.
    const Case cases[] = {
        {"model = FC\nsubmodel = 0A\ndate = 01/10/92\neisa = FF\n",
         "",
         {{19, "0AFC"}, {20, "UNKNOWN (0AFC)"}, {27, "01/10/92"}, {61, "ISA"}}},
        {"model = FC\nsubmodel = 01\nrevision = 30\ndate = 01-10-92\neisa = FF\n",
         "",
         {{19, "01FC"}, {20, "Tandy 3000NL"}, {27, "Unknown"}, {61, "ISA"}}},
        // ISMCA forces MCA unless the EISA test answers first.
        {"model = FC\neisa = FF\n",
         "ISMCA",
         {{19, "00FC"}, {20, "Industrial AT 7531/2"}, {27, "Unknown"}, {61, "MCA"}}},
        {"model = FC\neisa = 7F\n",
         "ISMCA",
         {{19, "00FC"}, {20, "Industrial AT 7531/2"}, {27, "Unknown"}, {61, "EISA"}}},
        // No configuration service: no model items.
        {"eisa = FF\n", "", {{27, "Unknown"}, {61, "ISA"}}},
    };
    for (const Case& c : cases) {
        StatusRun s(std::string(kBare) + "[bios]\n" + c.bios, {"c"});
        if (*c.options) s.set(c.options);
        qor::status::captureMain(*s.run);
        // captureMain also records items that are of no interest here. Picking by code keeps the
        // order of capture, so the comparison checks that too.
        std::vector<std::pair<int, std::string>> picked;
        for (const auto& item : itemsOf(*s.run))
            if (item.first == 19 || item.first == 20 || item.first == 27 || item.first == 61) picked.push_back(item);
        EXPECT_EQ(picked, c.expected) << c.bios;
    }
}

TEST(MainCapture, ProcessorClassText) {
    struct Case {
        const char* processor;
        const char* text;  // empty: no Processor item
    };
    // The PUSH SP test does not tell a 186 from an 8086.
    const Case cases[] = {{"86", "86"}, {"186", "86"}, {"286", "286"}, {"386", "386"}, {"486", "486"}, {"0", ""}};
    for (const Case& c : cases) {
        StatusRun s(std::string(kBare) + "[bios]\nprocessor = " + c.processor + "\n", {"c"});
        qor::status::captureMain(*s.run);
        // Stays empty when no item 17 is found, which is how the case of processor 0 shows that
        // nothing was recorded.
        std::string text;
        for (const auto& item : itemsOf(*s.run))
            if (item.first == 17) text = item.second;
        EXPECT_EQ(text, c.text) << c.processor;
    }
}

TEST(Equipment, CountsFromTheEquipmentWord) {
    struct Case {
        const char* word;
        std::array<std::uint8_t, 5> values;  // video, coprocessor, printers, serial, floppies
        const char* local;
    };
    // Bit 0 says that floppies are present, bit 1 is the coprocessor, bits 6-7 hold the floppies
    // less one, bits 9-11 the serial ports and bits 14-15 the printers. Thus 4443h gives one
    // coprocessor, two floppies (01 plus one), two serial ports (010) and one printer (01).
    const Case cases[] = {
        {"4443", {0, 1, 1, 2, 2}, "ABC"},
        {"C001", {0, 0, 3, 0, 1}, "AC"},
        {"0E41", {0, 0, 0, 7, 2}, "ABC"},
        // No floppy-present bit: no floppy, whatever bits 6-7 hold.
        {"0000", {0, 0, 0, 0, 0}, "C"},
        {"00C2", {0, 1, 0, 0, 0}, "C"},
        // Four floppies still name only A: and B:.
        {"00C1", {0, 0, 0, 0, 4}, "ABC"},
    };
    for (const Case& c : cases) {
        StatusRun s(std::string(kBare) + "[bios]\nequipment = " + c.word + "\n", {"c"});
        EXPECT_EQ(qor::status::equipmentValues(*s.run), c.values) << c.word;
        // The letters depend on the floppy count as well as the disk: one floppy gives A and C,
        // while B appears from two floppies on.
        EXPECT_EQ(qor::status::localDriveLetters(*s.run), c.local) << c.word;
    }
}

TEST(CmosCapture, DiskAndFloppyTypes) {
    struct Case {
        const char* cmos;
        std::vector<std::pair<int, std::string>> expected;
    };
    // Register 10 holds two floppy types, one in each half: 74h is type 7, unknown, and type 4,
    // 1.44M. Register 12 does the same for the disks, where F means that the type is in 19 or 1A:
    // 2Fh there is type 47. A half of 0 gives no disk item. Registers 16 and 15 form one word,
    // 0280h or 640. Registers left out here read as 0.
    const Case cases[] = {
        {"10 = 74\n12 = F0\n19 = 2F\n",
         {{1001, "Unknown"}, {1002, "3.5 1.44M"}, {1003, "47"}, {1005, "0"}, {1006, "0"}}},
        {"10 = 12\n12 = 2F\n1A = 30\n15 = 80\n16 = 02\n",
         {{1001, "5.25 360K"}, {1002, "5.25 1.2M"}, {1003, "2"}, {1004, "48"}, {1005, "640"}, {1006, "0"}}},
        {"10 = 00\n", {{1001, "None"}, {1002, "None"}, {1005, "0"}, {1006, "0"}}},
    };
    for (const Case& c : cases) {
        StatusRun s(std::string(kBare) + "[cmos]\n" + c.cmos, {"c"});
        qor::status::captureCmos(*s.run);
        EXPECT_EQ(itemsOf(*s.run), c.expected) << c.cmos;
    }
}

TEST(CmosCapture, BlockLayoutAndNoCmos) {
    StatusRun s(std::string(kBare) + "[cmos]\n10 = 74\n12 = F0\n19 = 2F\n17 = 00\n18 = 0C\n", {"c"});
    // Must succeed before the block is read, so this is an ASSERT and ends the test on failure.
    ASSERT_TRUE(qor::status::fillCmosBlock(*s.run));
    const auto& block = qor::status::state(*s.run).cmos;
    // The disk types come first, 47 from register 19 and 0 for no second disk. The floppy names
    // are zero-terminated texts at offsets 4 and 44.
    EXPECT_EQ(block[0], 47);
    EXPECT_EQ(block[1], 0);
    EXPECT_EQ(block[2], 6);
    EXPECT_EQ(block[3], 4);
    EXPECT_STREQ(reinterpret_cast<const char*>(block.data() + 4), "Unknown");
    EXPECT_STREQ(reinterpret_cast<const char*>(block.data() + 44), "3.5 1.44M");
    // The word is stored low byte first: 00h and 0Ch make 0C00h, which is 3072.
    EXPECT_EQ(block[86] | block[87] << 8, 3072);

    StatusRun none(kBare, {"c"});  // no [cmos]: the machine has no CMOS to read
    EXPECT_FALSE(qor::status::captureCmos(*none.run));
    EXPECT_TRUE(qor::status::state(*none.run).items.empty());
}

TEST(MouseCapture, DriverVersionsAndTypes) {
    struct Case {
        const char* mouse;
        std::vector<std::pair<int, std::string>> expected;
    };
    // The first answer is accepted and gives version, type and interrupt, in that order. The next
    // three, with version 5.03, type 6 and interrupt 8 in turn, leave a single UNKNOWN and neither
    // of the other two items. Without a [mouse] section there is no driver and nothing is
    // recorded.
    const Case cases[] = {
        {"[mouse]\nversion = 8.20\ntype = 4\nirq = 4\n", {{6, "8.20"}, {5, "PS/2"}, {7, "4"}}},
        {"[mouse]\nversion = 5.03\ntype = 2\nirq = 4\n", {{5, "UNKNOWN"}}},
        {"[mouse]\nversion = 6.00\ntype = 6\nirq = 4\n", {{5, "UNKNOWN"}}},
        {"[mouse]\nversion = 7.05\ntype = 2\nirq = 8\n", {{5, "UNKNOWN"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        StatusRun s(std::string(kBare) + c.mouse, {"c"});
        qor::status::captureMouse(*s.run);
        EXPECT_EQ(itemsOf(*s.run), c.expected) << c.mouse;
    }
}

TEST(DosExtensions, InstalledTests) {
    // The keys are the AX values of Int 2Fh calls and the right side is the answer. KEYB replies
    // in BX, the others in AL. Function 4300h answers FFh here, which is not the 80h that
    // HIMEM.SYS gives, and B000h answering 80h adds no item either.
    StatusRun s(
        std::string(kBare) +
            "[multiplex]\n0100 = AL=FF\n4300 = AL=FF\n4800 = AL=01\n4B02 = AL=FF\nAD80 = BX=0001\nB000 = AL=80\n",
        {"c"});
    qor::status::captureDosExtensions(*s.run);
    // HIMEM.SYS only for exactly 80h; the task switcher never counts.
    EXPECT_EQ(itemsOf(*s.run),
              (std::vector<std::pair<int, std::string>>{{3001, "PRINT"}, {3001, "DOSKEY.COM"}, {3001, "KEYB.COM"}}));
}

TEST(DosVersion, OsVersionText) {
    struct Case {
        const char* version;
        const char* text;
        bool os2;
    };
    // The major versions 10 and 20 are taken for OS/2, and the number shown is 9 less: 10.30
    // becomes 1.30 and 20.0 becomes 11.0.
    const Case cases[] = {
        {"6.20", "DOS  6.20", false},  {"5.0", "DOS  5.0", false},   {"3.30", "DOS  3.30", false},
        {"10.30", "OS/2  1.30", true}, {"20.0", "OS/2  11.0", true},
    };
    for (const Case& c : cases) {
        StatusRun s(std::string("[machine]\nbase = bare\n[dos]\nversion = ") + c.version + "\n[drives]\nC = c\n",
                    {"c"});
        EXPECT_EQ(qor::status::osVersionText(*s.run), c.text) << c.version;
        EXPECT_EQ(qor::status::isOs2Box(*s.run), c.os2) << c.version;
    }
}

TEST(MemoryCapture, NoExpandedMemoryManager) {
    StatusRun s(std::string(kBare) + "[bios]\nbase_memory = 640\nextended_memory = 15360\n", {"c"});
    qor::status::captureMemory(*s.run);
    // Without a manager item 1 is still written, with 0 for the expanded memory. The next test
    // shows the difference from not asking at all.
    EXPECT_EQ(itemsOf(*s.run), (std::vector<std::pair<int, std::string>>{{8, "15360"}, {1, "0"}, {102, "640"}}));
}

TEST(MemoryCapture, ExpandedMemoryNeedsDos3) {
    StatusRun s(
        "[machine]\nbase = bare\n[dos]\nversion = 2.11\n[drives]\nC = c\n[bios]\nbase_memory = 640\n"
        "extended_memory = 0\n[ems]\nversion = 32\nframe = D000\ntotal_pages = 64\nfree_pages = 8\n",
        {"c"});
    qor::status::captureMemory(*s.run);
    // Item 1 is missing although the [ems] section describes a manager with 64 pages, because
    // under DOS 2.11 the question is not put.
    EXPECT_EQ(itemsOf(*s.run), (std::vector<std::pair<int, std::string>>{{8, "0"}, {102, "640"}}));
}

TEST(GuardedCall, ShowintTracesTheRegisters) {
    StatusRun s(std::string(kBare) + "[ems]\nversion = 40\nframe = E000\ntotal_pages = 4\nfree_pages = 2\n", {"c"});
    s.set("SHOWINT");
    std::string err = stderrOf([&] { qor::status::captureExtendedAndExpanded(*s.run); });
    // The first call asks DOS for the vector of Int 67h, to see whether a manager is there before
    // calling it.
    EXPECT_NE(err.find("Calling   Int = 21h, ah=35h, al=67h"), std::string::npos) << err;
    // Function 42h returns the free pages in BX and the total in DX, so bl=2h and dl=4h are the
    // two page counts set above. The ah in this line is the function that was called.
    EXPECT_NE(err.find("Returning Int = 67h, ah=42h, al= 0h, bh= 0h, bl= 2h, dh= 0h, dl= 4h"), std::string::npos)
        << err;
}

}  // namespace

// Damaged data and index files: every damage is an error naming the file, never a crash, a
// hang or a read outside a buffer, and the file is left as it was.
#include <gtest/gtest.h>

#include <functional>

#include "dbase/index.h"
#include "dbase/table.h"
#include "dbase_test_util.h"

using namespace qor::dbase;

namespace {

using Bytes = std::vector<unsigned char>;
using Mutation = std::function<void(Bytes&)>;

// One way to spoil a good file. The test applies mutate to a copy of the good bytes in memory and
// then writes them out; what only labels a failure. Since says is searched for anywhere in the
// message, the path at its start is checked separately.
struct Damage {
    const char* what;
    Mutation mutate;
    const char* says;  // part of the message
};

// Ten records of two fields: header 97 bytes, records 11 bytes.
Bytes goodTable(const qortest::TempDir& dir) {
    // The header is 32 bytes, plus 32 for each of the two fields, plus the terminator: 97. A
    // record is the deletion flag plus 8 and 2 characters: 11. The offsets in the damage list
    // depend on this layout.
    std::string path = (dir / "GOOD.DBF").string();
    Table table;
    EXPECT_TRUE(table.create(path, {{"NAME", 'C', 8, 0}, {"NUM", 'N', 2, 0}}).ok());
    for (int i = 0; i < 10; ++i) {
        table.replaceText(1, "ROW" + std::to_string(i));
        table.replaceNumber(2, i);
        EXPECT_TRUE(table.append().ok());
    }
    // The bytes are read only after the close, because appended records may still sit in memory
    // before it.
    EXPECT_TRUE(table.close().ok());
    return dbtest::readBytes(path);
}

// Offset of an entry within the file: pages are 512 bytes, each starts with a 4-byte key count,
// and entries are 24 bytes, beginning with the number of the page below. entryAt(106, 0) is 106 *
// 512 + 4 = 54276.
std::size_t entryAt(std::uint32_t page, int entry) { return page * 512 + 4 + static_cast<std::size_t>(entry) * 24; }

// Opens the index, seeks and walks it whole; the first error met.
Result useIndex(const std::string& path) {
    Index index;
    if (Result r = index.open(path); !r) return r;
    // A key that is not found is a normal answer, not damage, so the walk goes on.
    if (Result r = index.seek("PRG01234.EXE"); !r && r.code() != ErrorCode::NotFound) return r;
    // A seek visits only the pages on its own path; the walk from the first key on reaches damage
    // elsewhere in the tree.
    Result r = index.first();
    while (r) r = index.next();
    // Running off the last key is how a sound walk ends, so that code becomes success and any
    // other is passed on.
    return r.code() == ErrorCode::EndOfFile ? Result{} : r;
}

}  // namespace

TEST(DamagedFile, DataFileDamageIsAnError) {
    // Offsets used here: version at 0, record count at 4, header length at 8, record length at 10.
    // Field descriptions start at 32 and 64, with the type at +11 and the width at +16, and the
    // terminator is at 96. "records cut off" keeps 97 + 55 + 6 = 158 bytes where ten records need
    // 207.
    const Damage damages[] = {
        {"empty file", [](Bytes& b) { b.clear(); }, "file too short for a header (0 bytes)"},
        {"short header", [](Bytes& b) { b.resize(20); }, "file too short for a header (20 bytes)"},
        {"header cut inside the fields", [](Bytes& b) { b.resize(50); },
         "header length 97 does not fit the file (50 bytes)"},
        {"not dBASE III", [](Bytes& b) { b[0] = 0x30; }, "version byte 30h"},
        {"header length too small", [](Bytes& b) { dbtest::putU16(b, 8, 40); }, "header length 40 does not fit"},
        {"header length past the end", [](Bytes& b) { dbtest::putU16(b, 8, 60000); },
         "header length 60000 does not fit"},
        {"no terminator", [](Bytes& b) { b[96] = 'X'; }, "field descriptions run past the header length 97"},
        {"field count beyond the header", [](Bytes& b) { dbtest::putU16(b, 8, 90); }, "run past the header length 90"},
        {"wrong record length", [](Bytes& b) { dbtest::putU16(b, 10, 12); },
         "record length 12 does not match its fields (11)"},
        {"record count past the end", [](Bytes& b) { dbtest::putU32(b, 4, 1000); },
         "record count 1000 runs past the end"},
        {"huge record count", [](Bytes& b) { dbtest::putU32(b, 4, 0xFFFFFFFF); }, "record count 4294967295 runs past"},
        {"records cut off", [](Bytes& b) { b.resize(97 + 5 * 11 + 6); }, "record count 10 runs past the end"},
        {"unknown field type", [](Bytes& b) { b[32 + 11] = 'X'; }, "field 1 (NAME) has the unknown type X"},
        {"field of width 0", [](Bytes& b) { b[64 + 16] = 0; }, "field 2 (NUM) has width 0"},
    };
    qortest::TempDir dir;
    Bytes good = goodTable(dir);
    ASSERT_EQ(good.size(), 97u + 10 * 11 + 1);
    std::string path = (dir / "BAD.DBF").string();
    for (const Damage& d : damages) {
        // Each damage starts from a fresh copy, so they never add up.
        Bytes bad = good;
        d.mutate(bad);
        dbtest::writeBytes(path, bad);
        for (OpenMode mode : {OpenMode::Read, OpenMode::Update}) {
            Table table;
            Result r = table.open(path, mode);
            EXPECT_EQ(r.code(), ErrorCode::BadHeader) << d.what;
            // rfind with position 0 matches only at the start, so the message has to begin with
            // the path.
            EXPECT_EQ(r.message().rfind(path + ": ", 0), 0u) << d.what << ": " << r.message();
            EXPECT_NE(r.message().find(d.says), std::string::npos) << d.what << ": " << r.message();
            EXPECT_FALSE(table.isOpen());
        }
        // Compared after both opens: a refused file must not be repaired or touched, even in
        // update mode.
        EXPECT_EQ(dbtest::readBytes(path), bad) << d.what;
    }
}

TEST(DamagedFile, DataFileCutWhileOpen) {
    qortest::TempDir dir;
    std::string path = (dir / "GOOD.DBF").string();
    Bytes good = goodTable(dir);
    Table table;
    ASSERT_TRUE(table.open(path).ok());
    // The open table has already read a count of ten, but only three whole records remain. Record
    // 8 would start at 97 + 7 * 11 = 174, past the new end at 130, so the read itself fails.
    dbtest::writeBytes(path, Bytes(good.begin(), good.begin() + 97 + 3 * 11));
    EXPECT_EQ(table.goTo(8).code(), ErrorCode::ReadFailed);
    // After the failed read the field shows blanks in its full width, not the data of an earlier
    // record.
    EXPECT_EQ(table.fieldText(1), "        ");
}

TEST(DamagedFile, IndexDamageIsAnError) {
    // The fixture's index: root page 106 over interior pages 101-105, each over leaves.
    const Damage damages[] = {
        {"short file", [](Bytes& b) { b.resize(600); }, "file too short for an index (600 bytes)"},
        {"root outside the file", [](Bytes& b) { dbtest::putU32(b, 0, 500); },
         "root page 500 lies outside the file (107 pages)"},
        {"root on the header", [](Bytes& b) { dbtest::putU32(b, 0, 0); }, "root page 0 lies outside"},
        {"key length 0", [](Bytes& b) { dbtest::putU16(b, 12, 0); }, "key length 0 is outside"},
        {"key length too long", [](Bytes& b) { dbtest::putU16(b, 12, 200); }, "key length 200 is outside"},
        {"keys do not fit a page", [](Bytes& b) { dbtest::putU16(b, 14, 30); },
         "30 keys of 24 bytes do not fit a page"},
        {"entries smaller than keys", [](Bytes& b) { dbtest::putU16(b, 18, 10); }, "keys of 10 bytes do not fit"},
        {"numeric keys", [](Bytes& b) { dbtest::putU16(b, 16, 1); }, "not a character key"},
        {"page outside the file", [](Bytes& b) { dbtest::putU32(b, entryAt(106, 0), 9999); },
         "page 9999 lies outside the file"},
        {"page cycle", [](Bytes& b) { dbtest::putU32(b, entryAt(101, 0), 106); }, "page cycle at page 106"},
        {"root points at itself", [](Bytes& b) { dbtest::putU32(b, entryAt(106, 0), 106); }, "page cycle at page 106"},
        {"leaf reached twice", [](Bytes& b) { dbtest::putU32(b, entryAt(101, 1), 1); }, "page 1 is reached twice"},
        {"too many keys", [](Bytes& b) { dbtest::putU32(b, 512, 22); }, "page 1 holds 22 keys, more than the 21"},
        {"huge key count", [](Bytes& b) { dbtest::putU32(b, 106 * 512, 0xFFFFFFFF); },
         "page 106 holds 4294967295 keys"},
        {"file cut below the root", [](Bytes& b) { b.resize(60 * 512); },
         "root page 106 lies outside the file (60 pages)"},
    };
    qortest::TempDir dir;
    Bytes good = dbtest::readBytes(dbtest::signatureIndex());
    ASSERT_EQ(good.size(), 107u * 512);
    std::string path = (dir / "BAD.NDX").string();
    for (const Damage& d : damages) {
        Bytes bad = good;
        d.mutate(bad);
        dbtest::writeBytes(path, bad);
        // Opening alone is not enough, as damage to pages below the header may show only when the
        // tree is used.
        Result r = useIndex(path);
        EXPECT_EQ(r.code(), ErrorCode::BadIndex) << d.what << ": " << r.message();
        EXPECT_EQ(r.message().rfind(path + ": ", 0), 0u) << d.what << ": " << r.message();
        EXPECT_NE(r.message().find(d.says), std::string::npos) << d.what << ": " << r.message();
        EXPECT_EQ(dbtest::readBytes(path), bad) << d.what;
    }
    // The undamaged bytes must pass the same seek and walk; otherwise the errors above could come
    // from the fixture and not from the damage.
    dbtest::writeBytes(path, good);
    EXPECT_TRUE(useIndex(path).ok());
}

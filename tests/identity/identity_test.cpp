// Identity: the identity options, the ID record, the entry form driven by keys, the saved
// IDs in the state file, and the stamp values of output records.
#include "autorun/ask_command.h"
#include "identity/state_record.h"
#include "identity/id_form.h"
#include "identity/id_record.h"
#include "identity/identity.h"
#include "identity/identity_state.h"
#include "status/captures.h"
#include "status/status_command.h"
#include "status/status_test_run.h"

#include <gtest/gtest.h>

namespace {

using namespace qortest;
using namespace std::string_literals;
using qor::identity::IdRecord;
namespace idrecord = qor::identity::idrecord;

const std::string kPc = "[machine]\nbase = bare\n[dos]\nversion = 6.20\n[drives]\nC = c\n";

// A state file holding an ID record, written as a saved record would be.
std::string stateFileWith(const IdRecord& record) {
    // The first two bytes hold the record's own size, low byte first: 0x0534 = 1332. The ID record
    // starts at byte 416, which leaves 916 bytes for it. All else stays zero.
    std::string bytes(1332, '\0');
    bytes[0] = 0x34;
    bytes[1] = 0x05;
    for (std::size_t i = 0; i < record.size(); ++i) bytes[416 + i] = static_cast<char>(record[i]);
    return bytes;
}

// Equipment rows count from 0. The type letter needs TypeWidth passed along with it, while the
// other columns go by the default. The first row is too short to be reported and the second is
// long enough, so captures of this record should show the printer alone.
IdRecord sampleRecord() {
    IdRecord r{};
    idrecord::setText(r, idrecord::UserId, "JSMITH");
    idrecord::setText(r, idrecord::UserName, "JOHN SMITH");
    idrecord::setText(r, idrecord::Location, "ROOM 12");
    idrecord::setText(r, idrecord::Notes1, "PC42");
    idrecord::setText(r, idrecord::equipmentField(0, 0), "C", idrecord::TypeWidth);
    idrecord::setText(r, idrecord::equipmentField(0, idrecord::MakeOffset), "A");  // "C^A^^": 5 characters
    idrecord::setText(r, idrecord::equipmentField(1, 0), "P", idrecord::TypeWidth);
    idrecord::setText(r, idrecord::equipmentField(1, idrecord::MakeOffset), "ABC");
    idrecord::setText(r, idrecord::equipmentField(1, idrecord::SerialOffset), "S/N 7");
    return r;
}

// Tab goes to the next field and \x17 is Ctrl-W, which saves. The form turns the letters into
// upper case.
const std::string kFormKeysForStamps = "[keyboard]\nkeys = smith\\tJohn\\x17\n";

// Expected items are number and text pairs in the order they are captured: first those from
// options, then those from the state file's record.
TEST(IdentityCapture, OptionsThenTheSavedRecord) {
    struct Case {
        std::vector<std::string> settings;
        std::vector<std::pair<int, std::string>> expected;
    };
    // PARSEIDS splits a value into one item per part, at commas unless TKPARSEID names another
    // character, and drops the blank after the comma. Without it, "SMITH, JONES" stays one item,
    // as the last case shows. COMPUTERID has its own number, 29, so it does not push out the
    // record's "PC42" under 66.
    const Case cases[] = {
        {{}, {{66, "PC42"}, {68, "ROOM 12"}, {58, "JSMITH"}, {28, "JOHN SMITH"}, {65, "P^ABC^^S/N 7"}}},
        // An option replaces the record's field of the same meaning.
        {{"USERID=SMITH, JONES", "PARSEIDS", "DEPTID=SALES"},
         {{58, "SMITH"},
          {58, "JONES"},
          {71, "SALES"},
          {66, "PC42"},
          {68, "ROOM 12"},
          {28, "JOHN SMITH"},
          {65, "P^ABC^^S/N 7"}}},
        {{"USERNAME=ANN;BOB", "PARSEIDS", "TKPARSEID=;", "COMPUTERID=X 1"},
         {{28, "ANN"}, {28, "BOB"}, {29, "X 1"}, {66, "PC42"}, {68, "ROOM 12"}, {58, "JSMITH"}, {65, "P^ABC^^S/N 7"}}},
        {{"USERID=SMITH, JONES"},
         {{58, "SMITH, JONES"}, {66, "PC42"}, {68, "ROOM 12"}, {28, "JOHN SMITH"}, {65, "P^ABC^^S/N 7"}}},
    };
    for (const Case& c : cases) {
        StatusRun s(kPc, {"c"});
        // The state file has to be in place before the capture, which reads it.
        writeFile(s.host("c/QORAUTO.DAT"), stateFileWith(sampleRecord()));
        for (const auto& setting : c.settings) s.set(setting);
        qor::status::captureIdentity(*s.run);
        EXPECT_EQ(itemsOf(*s.run), c.expected) << (c.settings.empty() ? "" : c.settings[0]);
    }
}

TEST(IdentityCapture, EquipmentRowsNeedMoreThanATypeAndTwoLetters) {
    struct Case {
        const char* type;
        const char* make;
        const char* serial;
        std::vector<std::pair<int, std::string>> expected;
    };
    // What counts is the length of the joined row, its three carets included: 7 characters are
    // reported, 6 are not. "C^AB^^" has 6 and is left out, "C^ABC^^" has 7; "^^^123" and "^^^1234"
    // differ in the same way.
    const Case cases[] = {
        {"C", "AB", "", {}},
        {"C", "ABC", "", {{65, "C^ABC^^"}}},
        {"", "", "1234", {{65, "^^^1234"}}},
        {"", "", "123", {}},
    };
    for (const Case& c : cases) {
        IdRecord r{};
        // The fourth row is used with three empty ones before it, so an empty row must not end the
        // search.
        idrecord::setText(r, idrecord::equipmentField(3, 0), c.type, idrecord::TypeWidth);
        idrecord::setText(r, idrecord::equipmentField(3, idrecord::MakeOffset), c.make);
        idrecord::setText(r, idrecord::equipmentField(3, idrecord::SerialOffset), c.serial);
        StatusRun s(kPc, {"c"});
        writeFile(s.host("c/QORAUTO.DAT"), stateFileWith(r));
        qor::status::captureIdentity(*s.run);
        EXPECT_EQ(itemsOf(*s.run), c.expected) << c.make << c.serial;
    }
}

TEST(IdentityStamps, OptionsRecordAndNetwareName) {
    StatusRun s(kPc, {"c"});
    // With neither an option nor a state file, USERID falls back on the network login. COMPID has
    // no such source and stays empty.
    qor::identity::state(*s.run).netwareLogin = "SUPERVISOR";
    EXPECT_EQ(qor::identity::identityStampValue(*s.run, "USERID"), "SUPERVISOR");
    EXPECT_EQ(qor::identity::identityStampValue(*s.run, "COMPID"), "");

    StatusRun r(kPc, {"c"});
    writeFile(r.host("c/QORAUTO.DAT"), stateFileWith(sampleRecord()));
    r.set("USERID=SMITH, JONES");
    r.set("PARSEIDS");
    // A stamp takes the option's value whole, even under PARSEIDS, where captureIdentity would
    // split it into two items.
    EXPECT_EQ(qor::identity::identityStampValue(*r.run, "USERID"), "SMITH, JONES");
    EXPECT_EQ(qor::identity::identityStampValue(*r.run, "username"), "JOHN SMITH");
    // COMPID is taken from the record's first notes field, which sampleRecord fills with "PC42".
    EXPECT_EQ(qor::identity::identityStampValue(*r.run, "COMPID"), "PC42");
    // The last argument limits the length: "JOHN SMITH" is cut to 4 characters.
    EXPECT_EQ(qor::identity::identityStampValue(*r.run, "USERNAME", 4), "JOHN");
    // An unknown name gives an empty value and an error message on stderr; it does not stop the
    // run.
    std::string err = stderrOf([&] { EXPECT_EQ(qor::identity::identityStampValue(*r.run, "OTHER"), ""); });
    EXPECT_NE(err.find("ERROR 25"), std::string::npos) << err;
}

TEST(IdentityStamps, ComeFromTheSavedRecordUnderAsk) {
    // ASK before the form was shown: the state file's record stamps the records.
    StatusRun s(kPc + kFormKeysForStamps, {"c"});
    writeFile(s.host("c/QORAUTO.DAT"), stateFileWith(sampleRecord()));
    s.set("ASK");
    // askForIds has not been called at this point, so the name can come only from the file; the
    // waiting keys would have given "JOHN".
    EXPECT_EQ(qor::identity::identityStampValue(*s.run, "USERNAME"), "JOHN SMITH");
    // Once the form is saved its fields stamp the records, even with no state file written.
    StatusRun fresh(kPc + kFormKeysForStamps, {"c"});
    fresh.set("ASK");
    ASSERT_TRUE(qor::identity::askForIds(*fresh.run));
    EXPECT_EQ(qor::identity::identityStampValue(*fresh.run, "USERNAME"), "JOHN");
    EXPECT_EQ(qor::identity::identityStampValue(*fresh.run, "USERID"), "SMITH");
    // ASK without SAVEIDS keeps the form's fields in memory only.
    EXPECT_FALSE(std::filesystem::exists(fresh.host("c/QORAUTO.DAT")));
}

TEST(IdForm, LaidOutOnTheRecord) {
    IdRecord r = sampleRecord();
    // The blanks at the end are there to be removed when the form is built.
    idrecord::setText(r, idrecord::UserName, "JOHN SMITH   ");
    auto form = qor::identity::buildIdForm(r);
    EXPECT_EQ(form.title, " ENTER ID INFORMATION ");
    // Five single fields come first, then eight equipment rows of four fields each, 37 in all.
    ASSERT_EQ(form.fields.size(), 5u + 8u * 4u);
    EXPECT_EQ(form.fields[1].value, "JOHN SMITH");  // trailing blanks removed
    EXPECT_EQ(form.fields[1].row, 2);
    EXPECT_EQ(form.fields[1].column, 12);
    EXPECT_EQ(form.fields[1].width, 30);
    // Skips the five single fields, the four of equipment row 1 and the type of row 2, which gives
    // index 10. Equipment row n stands on screen row 7 + n, so row 2 is on 9 and the label "8." on
    // 15.
    const auto& make = form.fields[5 + 4 + 1];  // equipment row 2, make
    EXPECT_EQ(make.row, 9);
    EXPECT_EQ(make.column, 8);
    // The field shows 20 columns but accepts 30 characters.
    EXPECT_EQ(make.width, 20);
    EXPECT_EQ(make.maxLength, 30);
    EXPECT_EQ(make.value, "ABC");
    EXPECT_EQ(form.fields[5 + 4].width, 1);  // the type letter
    // Searches all the texts, so their order in the form is free to change.
    auto hasText = [&](int row, int column, const std::string& text) {
        for (const auto& t : form.texts)
            if (t.row == row && t.column == column && t.text == text) return true;
        return false;
    };
    EXPECT_TRUE(hasText(3, 2, "LOCATION "));
    EXPECT_TRUE(hasText(7, 56, "SERIAL"));
    EXPECT_TRUE(hasText(15, 1, "8."));
    EXPECT_TRUE(hasText(18, 4, "C=Computer P=Printer D=Display M=Modem T=Tape"));
    EXPECT_TRUE(hasText(21, 4, "Hit CTRL-W to save or ESC to abort."));
    // Reading the form into an empty record shows that the values come from the form and not from
    // the record it was built on.
    IdRecord back{};
    qor::identity::readIdForm(form, back);
    EXPECT_EQ(idrecord::text(back, idrecord::equipmentField(1, idrecord::SerialOffset)), "S/N 7");
    EXPECT_EQ(idrecord::text(back, idrecord::UserName), "JOHN SMITH");
}

// The keys fill USER ID, USER NAME, skip to the first equipment row and save.
const std::string kFormKeys = "[keyboard]\nkeys = smith\\tJohn\\t\\t\\t\\tc\\tabc\\tx1\\t123\\x17\n";

TEST(AskForIds, SavedFormIsReadBackByTheNextRun) {
    StatusRun s(kPc + kFormKeys, {"c"});
    s.set("ASK");
    // With SAVEIDS the form's fields also go to the state file, which the rest of the test reads.
    s.set("SAVEIDS");
    s.run->fileSpecs = {"IDI"};
    std::string out = stdoutOf([&] { qor::status::statusCommand(*s.run); });
    EXPECT_NE(out.find("User ID :  SMITH"), std::string::npos) << out;

    std::string bytes = readFile(s.host("c/QORAUTO.DAT"));
    ASSERT_EQ(bytes.size(), 1332u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\x34\x05", 2));
    EXPECT_EQ(bytes[186], 1);  // IDs saved
    // The sixth character is the zero that ends the text; the length is given because the literal
    // would otherwise stop before it.
    EXPECT_EQ(bytes.substr(416, 6), std::string("SMITH\0", 6));
    // No temporary file may be left beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(s.host("c/QORAUTO.$$$")));

    // A second run on the same machine shares the disk but not the first run's state, so these
    // items must have come from the file.
    qor::Run next(*s.machine);
    next.options.clearSwitches();
    next.fileSpecs = {"IDI"};
    qor::status::captureIdentity(next);
    // After "John" four tabs pass the three other single fields and reach the type of equipment
    // row 1. There the keys c, abc, x1 and 123 fill the four columns, joined by carets.
    EXPECT_EQ(itemsOf(next),
              (std::vector<std::pair<int, std::string>>{{58, "SMITH"}, {28, "JOHN"}, {65, "C^ABC^X1^123"}}));
}

TEST(AskForIds, EnterMovesToTheNextFieldAndOnlyCtrlWSaves) {
    struct Case {
        const char* keys;
        bool saved;
        const char* userId;
        const char* userName;
        const char* type;  // equipment row 1
    };
    // Enter acts as Tab does: after "John" four of them reach the first equipment row. In the
    // first case Ctrl-W saves from the second field, so the form need not be walked to its end.
    const Case cases[] = {
        {"smith\\rJohn\\x17", true, "SMITH", "JOHN", ""},
        {"smith\\rJohn\\r\\r\\r\\rc\\x17", true, "SMITH", "JOHN", "C"},  // Enter through to the first row
        {"smith\\rJohn\\e", false, "", "", ""},                          // ESC still abandons
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        StatusRun s(kPc + "[keyboard]\nkeys = " + c.keys + "\n", {"c"});
        s.set("ASK");
        EXPECT_EQ(qor::identity::askForIds(*s.run), c.saved);
        // After ESC nothing typed so far may be kept, so the record still reads as empty.
        const IdRecord saved = qor::identity::savedIdRecord(*s.run);
        EXPECT_EQ(idrecord::text(saved, idrecord::UserId), c.userId);
        EXPECT_EQ(idrecord::text(saved, idrecord::UserName), c.userName);
        EXPECT_EQ(idrecord::text(saved, idrecord::equipmentField(0, 0), idrecord::TypeWidth), c.type);
    }
}

TEST(AskForIds, EscapeAbandonsStatus) {
    StatusRun s(kPc + "[keyboard]\nkeys = smith\\e\n", {"c"});
    s.set("ASK");
    s.set("SAVEIDS");
    s.run->fileSpecs = {"IDI", "S"};
    // ESC in the form drops the whole command, the other report S included: nothing is printed, no
    // items are collected and no file is written. The command still returns true.
    std::string out = stdoutOf([&] { EXPECT_TRUE(qor::status::statusCommand(*s.run)); });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(qor::status::state(*s.run).items.empty());
    EXPECT_FALSE(std::filesystem::exists(s.host("c/QORAUTO.DAT")));
}

TEST(AskForIds, AskCommandKeepsTheRestOfTheStateRecord) {
    StatusRun s(kPc + kFormKeys, {"c"});
    std::string old = stateFileWith(IdRecord{});
    old[12] = '0';  // the date of the last autorun stays as it was
    // The flag starts at 0, so the 1 found afterwards was set by the command.
    old[186] = 0;
    writeFile(s.host("c/QORAUTO.DAT"), old);
    ASSERT_TRUE(qor::autorun::askCommand(*s.run));
    std::string bytes = readFile(s.host("c/QORAUTO.DAT"));
    ASSERT_EQ(bytes.size(), 1332u);
    EXPECT_EQ(bytes[12], '0');
    EXPECT_EQ(bytes[186], 1);
    // The user name lies 31 bytes into the ID record. The s suffix keeps the zero in the literal,
    // so the end of the text is compared too.
    EXPECT_EQ(bytes.substr(416 + 31, 5), "JOHN\0"s.substr(0, 5));
    // The form is shown once per run: a second ASK saves again without asking.
    EXPECT_TRUE(qor::autorun::askCommand(*s.run));
}

TEST(StateFile, DamagedFilesAreNoRecord) {
    struct Case {
        std::string bytes;
        const char* output;
    };
    // A file shorter than the record prints the read error, even if its size bytes are right, as
    // in the last case. A file of full length with the wrong size in front, 0x0535, is turned down
    // without a message.
    const Case cases[] = {
        {"", "\nFread error on autofl\n\n"},
        {"\x34", "\nFread error on autofl\n\n"},
        {std::string("\x35\x05", 2) + std::string(1330, '\0'), ""},
        {std::string("\x34\x05", 2) + std::string(100, 'x'), "\nFread error on autofl\n\n"},
    };
    for (const Case& c : cases) {
        StatusRun s(kPc, {"c"});
        writeFile(s.host("c/QORAUTO.DAT"), c.bytes);
        std::string out = stdoutOf([&] { EXPECT_FALSE(qor::identity::readStateRecord(*s.run)); });
        EXPECT_EQ(out, c.output);
        EXPECT_EQ(readFile(s.host("c/QORAUTO.DAT")), c.bytes);  // left as it was
    }
}

// Each line feed takes two bytes in the file. With one at byte 30 the file grows from 1332 to 1333
// bytes and what follows moves up by one, so byte 1000 is found at 1001.
TEST(StateFile, LineFeedsAreStoredAsCrLfAndReadBack) {
    StatusRun s(kPc, {"c"});
    qor::identity::state(*s.run).stateRecord[30] = 0x0A;  // a drive with 10 root directories
    // 0x1A marks the end of a DOS text file; here it is plain data and must not cut the reading
    // short.
    qor::identity::state(*s.run).stateRecord[1000] = 0x1A;
    ASSERT_TRUE(qor::identity::writeStateRecord(*s.run));
    std::string bytes = readFile(s.host("c/QORAUTO.DAT"));
    ASSERT_EQ(bytes.size(), 1333u);
    EXPECT_EQ(bytes.substr(30, 2), "\r\n");
    EXPECT_EQ(bytes[1001], 0x1A);

    qor::Run next(*s.machine);
    next.options.clearSwitches();
    ASSERT_TRUE(qor::identity::readStateRecord(next));
    // Compares the whole record, so the added carriage return must be gone and the bytes after it
    // back in their places.
    EXPECT_EQ(qor::identity::state(next).stateRecord, qor::identity::state(*s.run).stateRecord);
}

}  // namespace

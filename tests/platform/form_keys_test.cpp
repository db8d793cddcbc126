// The form filled from a profile's keys: typing, moving between fields, the keys that end it.
#include "platform/form_editor.h"
#include "platform/terminal.h"
#include "support/sim_pc.h"

#include <gtest/gtest.h>

namespace {

using namespace qor::platform;

// Fills forms from keys without drawing them, either through a machine whose profile lists the
// keys or by handing a list to fillFormFromKeys. idForm gives the shared layout of four fields:
// the first two and the last take 30 characters, the last in a window 20 wide, and the third takes
// one, its limit of 0 falling back to the width. Typed letters are stored in upper case. The form
// is changed in place, so values are read from it after the run, even when Escape ended it.
Form idForm() {
    Form form;
    form.title = " Enter ID Information ";
    form.texts = {{1, 2, "USER ID  "}, {2, 2, "USER NAME"}};
    form.fields = {
        {1, 12, 30, 0, true, ""}, {2, 12, 30, 0, true, ""}, {8, 4, 1, 0, true, ""}, {8, 8, 20, 30, true, ""}};
    return form;
}

struct Typing {
    const char* keys;  // profile escapes
    int endKey;
    std::vector<std::string> values;
};

TEST(FormByKeys, KeysFillTheFieldsAndTheEndKeyIsReturned) {
    // The backslashes are doubled so that the profile, not C++, decodes the escapes. In AB\x08C\e
    // the backspace takes the B away and C follows the A, giving AC. In the second case the fifth
    // letter lands in the first field again and replaces its A.
    const Typing cases[] = {
        {"smith\\tJohn\\x17", key::CtrlW, {"SMITH", "JOHN", "", ""}},
        {"A\\tB\\tC\\tD\\tE\\r", key::Enter, {"E", "B", "C", "D"}},  // TAB wraps to the first field
        {"AB\\x08C\\e", key::Escape, {"AC", "", "", ""}},            // backspace
        {"\\tXYZ\\tPQ\\e", key::Escape, {"", "XYZ", "P", ""}},       // a one-character field
        {"\\t\\t\\t0123456789012345678901234567890123\\r",
         key::Enter,  // 30 kept in a 20-wide window
         {"", "", "", "012345678901234567890123456789"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        qortest::TempDir dir;
        auto m =
            qortest::profileMachine(std::string("[machine]\nbase = bare\n[keyboard]\nkeys = ") + c.keys + "\n", dir);
        Form form = idForm();
        const auto r = m->console().runForm(form);
        EXPECT_TRUE(r.shown);
        EXPECT_EQ(r.endKey, c.endKey);
        for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(form.fields[i].value, c.values[i]) << i;
    }
}

TEST(FormByKeys, WhenOnlySaveAndAbortEndTheFormEnterMovesOn) {
    // Enter is no end key here and moves to the next field. After a, b, c and d fill the four
    // fields, the fourth Enter wraps to the first, where e replaces A.
    const Typing cases[] = {
        {"smith\\rJohn\\x17", key::CtrlW, {"SMITH", "JOHN", "", ""}},
        {"a\\rb\\rc\\rd\\re\\e", key::Escape, {"E", "B", "C", "D"}},  // Enter wraps like TAB
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        qortest::TempDir dir;
        auto m =
            qortest::profileMachine(std::string("[machine]\nbase = bare\n[keyboard]\nkeys = ") + c.keys + "\n", dir);
        Form form = idForm();
        form.endKeys = {key::CtrlW, key::Escape};
        const auto r = m->console().runForm(form);
        EXPECT_TRUE(r.shown);
        EXPECT_EQ(r.endKey, c.endKey);
        for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(form.fields[i].value, c.values[i]) << i;
    }
}

TEST(FormByKeys, AKeyboardSectionWithoutKeysStillKeepsTheScreenAway) {
    qortest::TempDir dir;
    auto m = qortest::profileMachine("[keyboard]\n", dir);
    Form form = idForm();
    // A host terminal would be asked for keys, and nobody types here; without one the form ends
    // with Escape.
    if (Terminal().available()) GTEST_SKIP() << "past the keys the host keyboard is read";
    const auto r = m->console().runForm(form);
    EXPECT_TRUE(r.shown);
    EXPECT_EQ(r.endKey, key::Escape);
}

std::vector<int> script(std::initializer_list<int> keys) { return keys; }

FormResult runWith(Form& form, std::vector<int> keys) {
    std::size_t next = 0;
    // Past the end of the list Escape comes back, so a form that Escape ends cannot wait for ever.
    return fillFormFromKeys(form, [&] { return next < keys.size() ? keys[next++] : key::Escape; });
}

TEST(FormEditor, ArrowsMoveBetweenFieldsAndWithinTheText) {
    Form form = idForm();
    // Left puts the cursor before A, X goes in there, Right steps over A and Y follows: XAY.
    const auto r = runWith(form, script({'A', key::Down, 'B', key::Up, key::Left, 'X', key::Right, 'Y', key::F10}));
    EXPECT_EQ(r.endKey, key::F10);
    EXPECT_EQ(form.fields[0].value, "XAY");  // typing after a move edits the text in place
    EXPECT_EQ(form.fields[1].value, "B");
}

TEST(FormEditor, TheFirstKeyInAFieldReplacesItsTextAndShiftTabGoesBack) {
    Form form = idForm();
    form.fields[0].value = "JONES";
    form.fields[1].value = "lower stays";
    // Two Tabs and two Shift-Tabs lead back to the first field; s then replaces JONES and m is
    // added. The second field is just passed through, so its text is neither replaced nor put in
    // upper case.
    const auto r = runWith(form, script({key::Tab, key::Tab, key::ShiftTab, key::ShiftTab, 's', 'm', key::CtrlW}));
    EXPECT_EQ(r.endKey, key::CtrlW);
    EXPECT_EQ(form.fields[0].value, "SM");
    EXPECT_EQ(form.fields[1].value, "lower stays");
    EXPECT_EQ(form.fields[3].value, "");
}

TEST(FormEditor, OnlyTheFormsOwnEndKeysEndIt) {
    Form form = idForm();
    form.endKeys = {key::CtrlW, key::Escape};
    const auto r = runWith(form, script({'A', key::F10, key::Enter, 'B', key::Enter, key::Enter, 'C', key::CtrlW}));
    EXPECT_EQ(r.endKey, key::CtrlW);
    EXPECT_EQ(form.fields[0].value, "A");
    EXPECT_EQ(form.fields[1].value, "B");
    EXPECT_EQ(form.fields[3].value, "C");
}

TEST(FormEditor, AnOverlongInitialTextIsCutToTheLimit) {
    Form form = idForm();
    // The text is cut although no key reaches this field.
    form.fields[2].value = "CP";
    runWith(form, script({key::Enter}));
    EXPECT_EQ(form.fields[2].value, "C");
}

TEST(FormEditor, AFormWithoutFieldsStillEnds) {
    Form form;
    EXPECT_EQ(runWith(form, script({'x', key::Tab, key::Enter})).endKey, key::Enter);
}

}  // namespace

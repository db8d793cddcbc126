// The ncurses form on a pseudo-terminal: drawn on the terminal, filled by typed keys.
#include "platform/host/host_machine.h"
#include "platform/screen_form.h"
#include "pty_child.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace qor::platform;

// Runs the ncurses form in a child process on a pseudo-terminal, types at it as a user would and
// checks the result, the screen output and the restored terminal mode. The child's outcome comes
// back as text, so the form is flattened to shown|endKey|first field|second field|message. A test
// that types waits for raw mode first, because until then the terminal would still edit the line
// and turn Enter into a newline. The second field starts with OLD, which shows whether it was left
// alone.
std::string fillFormEndedBy(std::vector<int> endKeys) {
    Form form;
    form.title = " Enter ID Information ";
    form.texts = {{1, 2, "USER ID  "}, {2, 2, "USER NAME"}};
    form.fields = {{1, 12, 30, 0, true, ""}, {2, 12, 20, 30, true, "OLD"}};
    form.endKeys = std::move(endKeys);
    const FormResult r = runScreenForm(form);
    return std::to_string(r.shown) + "|" + std::to_string(r.endKey) + "|" + form.fields[0].value + "|" +
           form.fields[1].value + "|" + r.message;
}

std::string fillForm() { return fillFormEndedBy(Form{}.endKeys); }

// The keys of a form that only Ctrl-W and ESC end.
std::string fillSaveOrAbortForm() { return fillFormEndedBy({key::CtrlW, key::Escape}); }

struct Entry {
    const char* typed;
    const char* result;
};

TEST(FormScreen, TypedKeysFillTheFieldsUntilAnEndKey) {
    // 23 and 27 are the codes of Ctrl-W and ESC, and 17408 is 0x4400, the code F10 gives. The
    // second case types ab, goes down, types cd over OLD, goes up, deletes the b and ends with
    // F10.
    const Entry entries[] = {
        {"smith\tjohn\x17", "1|23|SMITH|JOHN|"},
        {"ab\x1bOBcd\x1bOA\x7f\x1b[21~", "1|17408|A|CD|"},
        {"x\x1b", "1|27|X|OLD|"},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.typed);
        qortest::PtyChild child(fillForm);
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitForRawMode());
        child.type(e.typed);
        EXPECT_EQ(child.result(), e.result);
        EXPECT_NE(child.screen().find("Enter ID Information"), std::string::npos);
        EXPECT_NE(child.screen().find("USER NAME"), std::string::npos);
        EXPECT_TRUE(child.terminalIsCooked());  // the screen and mode are put back
    }
}

TEST(FormScreen, AFormEndedOnlyBySaveOrAbortTakesEnterAsTheNextField) {
    // In the second case a fills the first field, one Enter moves on and the next wraps back; b
    // replaces A, F10 is ignored and c is added, giving BC with OLD untouched.
    const Entry entries[] = {
        {"smith\rjohn\x17", "1|23|SMITH|JOHN|"},
        {"a\r\rb\x1b[21~c\x1b", "1|27|BC|OLD|"},  // Enter wraps round; F10 does nothing
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.typed);
        qortest::PtyChild child(fillSaveOrAbortForm);
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitForRawMode());
        child.type(e.typed);
        EXPECT_EQ(child.result(), e.result);
        EXPECT_TRUE(child.terminalIsCooked());
    }
}

TEST(FormScreen, TheBorderIsDoubleLinedOnAUtf8Terminal) {
    qortest::PtyChild child([] {
        // Set in the child before the form starts, so ncurses sees a UTF-8 locale and the test
        // process keeps its own.
        setenv("LC_ALL", "C.UTF-8", 1);
        return fillForm();
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForRawMode());
    child.type("\x1b");
    EXPECT_EQ(child.result(), "1|27||OLD|");
    for (const char* corner : {"\u2554", "\u2557", "\u255a", "\u255d", "\u2550", "\u2551"})
        EXPECT_NE(child.screen().find(corner), std::string::npos) << corner;
    EXPECT_TRUE(child.terminalIsCooked());
}

TEST(FormScreen, CtrlCEndsTheFormAsAbandonedThenTheBreakArrives) {
    qortest::PtyChild child([] {
        host::HostMachine m;
        std::string handler = "no break";
        m.installBreakHandler([&] { handler = "break"; });
        Form form;
        form.fields = {{1, 12, 30, 0, true, ""}};
        // The handler's text is read after runForm returns, so the expected break shows that it
        // had run by then, while the form itself still ended with ESC.
        const FormResult r = m.runForm(form);
        return std::to_string(r.shown) + "|" + std::to_string(r.endKey) + "|" + handler;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForRawMode());
    child.type("\x03");  // the terminal sends SIGINT
    EXPECT_EQ(child.result(), "1|27|break");
    EXPECT_TRUE(child.terminalIsCooked());
}

TEST(FormScreen, ATerminalSmallerThanTheFormSaysSo) {
    qortest::PtyChild child(fillForm, 80, 24);
    ASSERT_TRUE(child.started());
    // One row short of 25, the form is not shown, so this test types nothing and waits for no raw
    // mode.
    EXPECT_EQ(child.result(), "0|27||OLD|The terminal is smaller than 80 x 25");
    EXPECT_TRUE(child.terminalIsCooked());
}

}  // namespace

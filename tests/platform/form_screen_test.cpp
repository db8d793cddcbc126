// The ncurses form on a pseudo-terminal: drawn on the terminal, filled by typed keys.
#include "platform/host/host_machine.h"
#include "platform/screen_form.h"
#include "pty_child.h"

#include <gtest/gtest.h>

namespace {

using namespace qor::platform;

std::string fillForm() {
    Form form;
    form.title = " Enter ID Information ";
    form.texts = {{1, 2, "USER ID  "}, {2, 2, "USER NAME"}};
    form.fields = {{1, 12, 30, 0, true, ""}, {2, 12, 20, 30, true, "OLD"}};
    const FormResult r = runScreenForm(form);
    return std::to_string(r.shown) + "|" + std::to_string(r.endKey) + "|" + form.fields[0].value + "|" +
           form.fields[1].value + "|" + r.message;
}

struct Entry {
    const char* typed;
    const char* result;
};

TEST(FormScreen, TypedKeysFillTheFieldsUntilAnEndKey) {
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

TEST(FormScreen, CtrlCEndsTheFormAsAbandonedThenTheBreakArrives) {
    qortest::PtyChild child([] {
        host::HostMachine m;
        std::string handler = "no break";
        m.installBreakHandler([&] { handler = "break"; });
        Form form;
        form.fields = {{1, 12, 30, 0, true, ""}};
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
    EXPECT_EQ(child.result(), "0|27||OLD|The terminal is smaller than 80 x 25");
    EXPECT_TRUE(child.terminalIsCooked());
}

}  // namespace

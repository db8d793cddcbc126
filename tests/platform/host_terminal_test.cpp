// The host keyboard on a real (pseudo-)terminal: raw reads, key decoding, and the terminal
// put back after every key and when a signal ends the run in the middle of a read.
#include "platform/host/host_machine.h"
#include "platform/terminal.h"
#include "pty_child.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <termios.h>

namespace {

using namespace qor::platform;

bool cooked() {
    termios mode{};
    return tcgetattr(0, &mode) == 0 && (mode.c_lflag & ICANON) && (mode.c_lflag & ECHO);
}

TEST(HostTerminal, ReadsKeysRawAndPutsTheModeBackAfterEach) {
    qortest::PtyChild child([] {
        Terminal t;
        std::string out = t.available() ? "tty" : "none";
        for (int i = 0; i < 5; ++i) {
            out.append(" ").append(std::to_string(t.readKey()));
            out += cooked() ? "c" : "r";
        }
        return out;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForRawMode());
    // typed ahead: no key is lost between reads; an unknown sequence gives no key
    child.type("y\x1b[A\r\x1b[1;5P\x1b[21~\x1b");
    EXPECT_EQ(child.result(), "tty 121c 18432c 13c 17408c 27c");
    EXPECT_TRUE(child.terminalIsCooked());
}

TEST(HostTerminal, ASignalDuringAReadPutsTheTerminalBack) {
    qortest::PtyChild child([] {
        Terminal t;
        t.readKey();
        return std::string("not reached");
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForRawMode());
    EXPECT_FALSE(child.terminalIsCooked());
    child.signal(SIGTERM);
    EXPECT_EQ(child.result(), "");
    EXPECT_TRUE(WIFSIGNALED(child.exitStatus()));
    EXPECT_EQ(WTERMSIG(child.exitStatus()), SIGTERM);
    EXPECT_TRUE(child.terminalIsCooked());
}

TEST(HostTerminal, CtrlCDuringAKeyWaitIsDeliveredAtOnceWithTheTerminalPutBack) {
    qortest::PtyChild child([] {
        host::HostMachine m;
        std::string out = "handler not called";
        m.installBreakHandler([&] { out = cooked() ? "break, cooked" : "break, raw"; });
        const int k = m.readKey();
        return out + ", key " + std::to_string(k);
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForRawMode());
    child.type("\x03");  // Ctrl-C: the terminal sends SIGINT
    EXPECT_EQ(child.result(), "break, cooked, key 27");
    EXPECT_TRUE(child.terminalIsCooked());
}

TEST(HostTerminal, TeletypeWritesToTheTerminalNotToStandardOutput) {
    qortest::PtyChild child([] {
        host::HostMachine m;
        m.teletype("\rQOR: question? ");
        return std::string(m.stdoutIsTerminal() ? "stdout is a terminal" : "no");
    });
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.result(), "stdout is a terminal");
    EXPECT_NE(child.screen().find("\rQOR: question? "), std::string::npos);
}

}  // namespace

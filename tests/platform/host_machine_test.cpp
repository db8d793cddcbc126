// This Linux box as a PC: what it answers, and how it degrades where it has nothing.
#include "platform/break_signal.h"
#include "platform/command_interpreter.h"
#include "platform/host/host_machine.h"
#include "platform/host/host_probes.h"
#include "platform/host_program_files.h"
#include "platform/terminal.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <initializer_list>

namespace {

using namespace qor::platform;

// Pins the answers of a HostMachine on Linux, then the helpers around it: probes fed with fixed
// text, command lines run in child processes, key decoding and Ctrl-C delivery. The probe and
// decoder tests mostly pass literal input, while others read the live kernel, memory or terminal
// and loosen the check or skip where boxes differ. Some tests change the working directory,
// environment or signal actions of the whole process, so they set them back before they end.
TEST(HostMachine, FixedAnswers) {
    host::HostMachine m;
    EXPECT_EQ(m.dosVersion().major, 6);
    EXPECT_EQ(m.dosVersion().minor, 22);
    const auto t = m.configTable();
    ASSERT_TRUE(t);
    EXPECT_EQ(std::tie(t->model, t->submodel, t->revision, t->feature1), std::make_tuple(0xFC, 0x01, 0x00, 0x00));
    EXPECT_EQ(m.baseMemoryKB(), 640u);
    EXPECT_EQ(m.eisaProbe(), 0xFF);
    for (auto id : m.posIds()) EXPECT_EQ(id, 0xFFFF);
    EXPECT_FALSE(m.ems());
    EXPECT_FALSE(m.mouse());
    EXPECT_FALSE(m.netware());
    EXPECT_FALSE(m.vinesVersion());
    EXPECT_EQ(m.netWkstaGetInfo(0).status, 2138);
    EXPECT_EQ(m.netServerDiskEnum("\\\\SRV1", {}).status, 2138);
    std::string data;
    int length = 0;
    EXPECT_EQ(m.hllapi(21, data, length), 1);
    EXPECT_FALSE(m.heapCheck());
}

TEST(HostMachine, TheWorkingDirectoryIsTheCurrentDriveAndDirectory) {
    qortest::TempDir dir;
    std::filesystem::create_directories(dir / "Some Long Name" / "sub");
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir / "Some Long Name" / "sub");
    host::HostMachine m;
    auto& fs = m.files();
    // The old directory comes back only after files() has returned, because the drive state must
    // see the deep folder. It comes back before the first check, so a skip or a failed assertion
    // cannot leave later tests inside the temporary folder.
    std::filesystem::current_path(before);
    if (!fs.dosPathOf(dir.path().string())) GTEST_SKIP() << "the temporary folder lies on no drive (tmpfs)";
    const char drive = fs.currentDrive();
    // Turns the DOS form back into a host path, so the test does not depend on how the long name
    // is spelled in DOS. canonical() on both sides removes differences that come from symbolic
    // links.
    const auto host = fs.hostPath(std::string(1, drive) + ":" + fs.currentDirectory(drive));
    ASSERT_TRUE(host);
    EXPECT_EQ(std::filesystem::canonical(*host), std::filesystem::canonical(dir / "Some Long Name" / "sub"));
}

TEST(HostMachine, EveryMultiplexFunctionAnswersAlZero) {
    host::HostMachine m;
    for (std::uint16_t ax : std::initializer_list<std::uint16_t>{0x1000, 0x43FF, 0xAD80, 0x1680}) {
        Registers in;
        in.ax = ax;
        in.bx = 0x1234;
        const auto out = m.multiplex(in);
        // AH is kept and AL is cleared: 0x43FF comes back as 0x4300. BX passes through unchanged.
        EXPECT_EQ(out.ax, ax & 0xFF00);
        EXPECT_EQ(out.bx, 0x1234);
    }
}

TEST(HostMachine, KernelAndHostName) {
    host::HostMachine m;
    const auto os = m.osVersionText();
    ASSERT_TRUE(os);
    EXPECT_TRUE(os->starts_with("Linux  ")) << *os;
    const auto name = m.machineName();
    ASSERT_TRUE(name);
    EXPECT_LE(name->size(), 15u);
    // The cast matters because islower() is undefined for a negative char.
    for (char c : *name) EXPECT_FALSE(std::islower(static_cast<unsigned char>(c)));
}

TEST(HostProbes, OsVersionTextKeepsMajorAndMinorOfTheRelease) {
    struct Case {
        const char* release;
        const char* text;
    };
    // The release is cut after its second number, so 6.18.44-fc-v3296 leaves 6.18. Text without
    // such numbers is kept whole.
    const Case cases[] = {{"6.1.0-18-amd64", "Linux  6.1"},
                          {"6.18.44-fc-v3296", "Linux  6.18"},
                          {"5.4", "Linux  5.4"},
                          {"odd", "Linux  odd"}};
    for (const auto& c : cases) EXPECT_EQ(host::osVersionFrom("Linux", c.release), c.text);
}

TEST(HostProbes, BiosDateFromDmi) {
    auto text = [](const std::array<std::uint8_t, 8>& b) { return std::string(b.begin(), b.end()); };
    // The year loses its century so that the date fills exactly eight bytes. Missing or unreadable
    // text gives eight zero bytes, not an error.
    EXPECT_EQ(text(host::biosDateFromDmi("04/01/2014\n")), "04/01/14");
    EXPECT_EQ(host::biosDateFromDmi(std::nullopt), (std::array<std::uint8_t, 8>{}));
    EXPECT_EQ(host::biosDateFromDmi("unknown\n"), (std::array<std::uint8_t, 8>{}));
}

TEST(HostProbes, ExtendedMemoryIsMemTotalLessOneMegabyte) {
    EXPECT_EQ(host::extendedMemoryFromMeminfo("MemTotal:       24680696 kB\nMemFree: 1 kB\n"), 24680696u - 1024u);
    // 512 kB is less than the megabyte taken off, so the result stops at 0 and does not wrap
    // round.
    EXPECT_EQ(host::extendedMemoryFromMeminfo("MemTotal: 512 kB\n"), 0u);
    EXPECT_EQ(host::extendedMemoryFromMeminfo("garbage"), 0u);
    EXPECT_GT(host::extendedMemoryKB(), 0u);  // this box has more than a megabyte
}

TEST(HostProbes, EquipmentWordReportsTheCoprocessorOnX86) {
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_TRUE(host::equipmentWord() & 0x0002);
    EXPECT_EQ(host::processorClass(), 486);
#else
    EXPECT_EQ(host::processorClass(), 0);
#endif
}

TEST(HostMachine, EnvironmentRoundTrip) {
    host::HostMachine m;
    m.setEnv("QORTEST_P2", "value=1");
    EXPECT_EQ(m.getEnv("QORTEST_P2"), "value=1");
    const auto env = m.environment();
    // The value holds an equals sign of its own, so the name ends at the first one.
    EXPECT_NE(std::find(env.begin(), env.end(), "QORTEST_P2=value=1"), env.end());
    ::unsetenv("QORTEST_P2");
    // The variable was removed behind the machine's back, so getEnv must look at the live
    // environment and not at a copy kept by setEnv.
    EXPECT_FALSE(m.getEnv("QORTEST_P2"));
}

TEST(CommandInterpreter, RunsTheCommandLineThroughShDashC) {
    qortest::TempDir dir;
    const auto out = dir / "out.txt";
    const auto r = runCommandLine(std::nullopt, "echo hi >" + out.string() + "; exit 3");
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(qortest::readFile(out), "hi\n");
}

TEST(CommandInterpreter, ComspecNamesTheInterpreter) {
    qortest::TempDir dir;
    const auto script = dir / "interp.sh";
    // The script writes its first two arguments beside itself. This shows that the whole command
    // line arrives as one argument after -c, with its backslash and spaces intact.
    qortest::writeFile(script, "#!/bin/sh\necho \"$1|$2\" > \"$(dirname \"$0\")/args\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const auto r = runCommandLine(script.string(), "DIR C:\\ /W");
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(qortest::readFile(dir / "args"), "-c|DIR C:\\ /W\n");
}

// The run ignores SIGPIPE; a child it starts has the default back, as from a shell.
TEST(CommandInterpreter, AChildStartsWithSigpipeAtItsDefault) {
    // A missing SigIgn line gives a mask of all ones, so empty output fails the check instead of
    // passing it.
    const auto ignoredMask = [](const std::string& status) {
        const auto at = status.find("SigIgn:");
        return at == std::string::npos ? ~0ULL : std::stoull(status.substr(at + 7), nullptr, 16);
    };
    // Signal n is bit n-1 of the mask. SIGPIPE is 13 on Linux, which makes this 0x1000.
    constexpr unsigned long long PipeBit = 1ULL << (SIGPIPE - 1);
    // An ignored signal stays ignored across exec, so without this line the children would show
    // the default whether or not it was restored for them.
    const auto before = std::signal(SIGPIPE, SIG_IGN);
    qortest::TempDir dir;
    const auto out = dir / "status.txt";
    const auto r = runCommandLine(std::nullopt, "cat /proc/self/status >" + out.string());
    // programOutput is a second way to start a child and must restore the default as well.
    const auto listed = programOutput({"cat", "/proc/self/status"});
    std::signal(SIGPIPE, before);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(ignoredMask(qortest::readFile(out)) & PipeBit, 0u);
    ASSERT_TRUE(listed);
    EXPECT_EQ(ignoredMask(*listed) & PipeBit, 0u);
}

TEST(CommandInterpreter, AMissingInterpreterIsASpawnError) {
    const auto r = runCommandLine(std::string("/nonexistent/command.com"), "dir");
    // A failed start is told apart from a command that ran and failed: the reason is in
    // spawnError, not in exitCode.
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.spawnError, 2);
}

TEST(Terminal, WithoutATerminalKeysAreEscape) {
    // the test runs without a controlling terminal (as under ctest); skip when one is there
    Terminal t;
    if (t.available()) GTEST_SKIP() << "a terminal is attached";
    EXPECT_EQ(t.readKey(), key::Escape);
    host::HostMachine m;
    EXPECT_EQ(m.readKey(), key::Escape);
    Form form;
    form.fields.push_back({});
    const auto r = m.runForm(form);
    // Escape alone could also be a user's answer; shown and the message tell the two apart.
    EXPECT_FALSE(r.shown);
    EXPECT_EQ(r.endKey, key::Escape);
    EXPECT_EQ(r.message, "No terminal to show the form on");
}

TEST(Terminal, DecodesTheKeysTerminalsSend) {
    struct Case {
        const char* bytes;
        int key;
        // Set while further bytes could still complete a sequence. A lone ESC is already Escape
        // but may grow; key 0 with more set is an unfinished prefix, and key 0 without it is an
        // unknown sequence.
        bool more;
    };
    const Case cases[] = {
        {"a", 'a', false},
        {"\r", key::Enter, false},
        {"\n", key::Enter, false},
        {"\x7f", key::Backspace, false},
        {"\x17", key::CtrlW, false},
        {"\x1b", key::Escape, true},
        {"\x1b[", 0, true},
        {"\x1b[A", key::Up, false},
        {"\x1bOB", key::Down, false},
        {"\x1b[21~", key::F10, false},
        {"\x1b[Z", key::ShiftTab, false},
        {"\x1b[99x", 0, false},
    };
    for (const auto& c : cases) {
        const auto d = decodeTerminalKey(c.bytes);
        // Skips the first byte, often a control character, so that the failure text stays
        // readable.
        EXPECT_EQ(d.key, c.key) << c.bytes + 1;
        EXPECT_EQ(d.more, c.more) << c.bytes + 1;
    }
}

TEST(BreakSignal, SigintOnlyRaisesAFlagThatThePollDelivers) {
    host::HostMachine m;
    int calls = 0;
    ASSERT_TRUE(m.installBreakHandler([&] { ++calls; }));
    m.pollBreak();
    EXPECT_EQ(calls, 0);
    std::raise(SIGINT);
    EXPECT_EQ(calls, 0);  // nothing runs inside the signal
    m.teletype("");       // services poll on entry
    EXPECT_EQ(calls, 1);
    m.pollBreak();
    EXPECT_EQ(calls, 1);  // once per break
    std::raise(SIGINT);
    m.files();  // every DOS file service goes through here
    EXPECT_EQ(calls, 2);
    std::signal(SIGINT, SIG_DFL);
}

TEST(BreakSignal, AHandlerThatCallsServicesIsNotReentered) {
    host::HostMachine m;
    int calls = 0;
    ASSERT_TRUE(m.installBreakHandler([&] {
        // The teletype call below polls with this new break pending. Without the guard the handler
        // would run again inside itself, and calls would be 2 after the first poll.
        if (++calls == 1) BreakSignal::raiseFlag();
        m.teletype("");  // the break question itself goes through the teletype
    }));
    BreakSignal::raiseFlag();
    m.pollBreak();
    EXPECT_EQ(calls, 1);
    m.pollBreak();  // the break raised inside the handler is delivered afterwards
    EXPECT_EQ(calls, 2);
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace

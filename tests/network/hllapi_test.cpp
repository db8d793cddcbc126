// TESTHLL against an emulator that the profile answers for, and the calls it makes.
#include "network_test_run.h"

#include "network/hllapi.h"

#include "platform/forwarding_machine.h"

#include <gtest/gtest.h>

namespace {

using namespace qortest;

// The message lines of standard error (the banner and closing line left out).
std::string messages(const std::string& err) {
    // Keeps just the lines that start with "QOR: " and drops the closing line, so a test can
    // compare the whole result and an extra message fails it. A last line without a line end is
    // kept too.
    std::string out;
    for (std::size_t at = 0; at < err.size();) {
        const auto end = err.find('\n', at);
        const std::string line = err.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.rfind("QOR: ", 0) == 0 && line != "QOR: End of program run.") out += line + "\n";
        at = end == std::string::npos ? err.size() : end + 1;
    }
    return out;
}

TEST(TestHll, EachAnswerOfTheEmulatorGivesItsMessage) {
    // The pair in a message is the function and its answer: with 90 = 9 it reads (90, 9). Answers
    // 3 and 4 to function 90 still count as completed; zero from both functions gives no message.
    struct Case {
        const char* hllapi;  // the [hllapi] section, or none
        std::string messages;
    } cases[] = {
        {nullptr, "QOR: ERROR 14 - HLLAPI support not present\n"},
        {"[hllapi]\n90 = 3\n", "QOR: MSG 13 - HLLAPI operation completed (90, 3)\n"},
        {"[hllapi]\n90 = 4\n", "QOR: MSG 13 - HLLAPI operation completed (90, 4)\n"},
        {"[hllapi]\n90 = 9\n", "QOR: ERROR 12 - Invalid return code from HLLAPI call (90, 9)\n"},
        {"[hllapi]\n21 = 5\n", "QOR: ERROR 12 - Invalid return code from HLLAPI call (21, 5)\n"},
        {"[hllapi]\n21 = 0\n90 = 0\n", ""},
    };
    for (const Case& c : cases) {
        NetworkPc pc("vines.ini", c.hllapi ? c.hllapi : "");
        const RunResult r = pc.qor({"TESTHLL"});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(messages(r.err), c.messages) << (c.hllapi ? c.hllapi : "no emulator") << "\n" << r.err;
    }
}

TEST(TestHll, OnTheHostNoEmulatorAnswers) {
    RunOptions options;
    const RunResult r = runQor({"TESTHLL"}, options);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(messages(r.err), "QOR: ERROR 14 - HLLAPI support not present\n") << r.err;
}

TEST(TestHll, OnErrorEndsTheRunAtMessage14WithItsNumber) {
    // No [hllapi] section is added, as in the first case above, so the run meets ERROR 14 and
    // /ONERROR=E makes that number the exit code.
    NetworkPc pc("vines.ini");
    EXPECT_EQ(pc.qor({"TESTHLL", "/ONERROR=E"}).exitCode, 14);
}

// An emulator that notes every call and answers from a table.
class RecordingLan : public qor::platform::LanServices {
public:
    explicit RecordingLan(std::map<int, int> answers) : answers_(std::move(answers)) {}
    qor::platform::LanmanWorkstation netWkstaGetInfo(std::uint32_t) override { return {}; }
    qor::platform::LanmanDisks netServerDiskEnum(const std::string&, std::span<std::uint8_t>) override { return {}; }
    std::vector<std::string> lanmanServers() override { return {}; }
    int hllapi(int function, std::string& data, int& length) override {
        // The call is noted as function:data:length before it is answered, so a failing call is
        // listed too; function 21 with empty data and length 0 gives 21::0.
        calls.push_back(std::to_string(function) + ":" + data + ":" + std::to_string(length));
        const auto found = answers_.find(function);
        // A function missing from the table answers 0, so a case lists just the answers that
        // differ.
        return found == answers_.end() ? 0 : found->second;
    }
    std::vector<std::string> calls;

private:
    std::map<int, int> answers_;
};

// The profile's machine with the recording emulator in place of its LAN services.
class MachineWithEmulator : public qor::platform::ForwardingMachine {
public:
    MachineWithEmulator(qor::platform::Machine& base, RecordingLan& lan) : ForwardingMachine(base), lan_(lan) {}
    qor::platform::LanServices& lan() override { return lan_; }

private:
    // Held by reference: the recorder must outlive the machine, and its calls can still be read
    // after the run.
    RecordingLan& lan_;
};

TEST(TestHll, ResetsSendsAutoexecToTheHostFileAndResetsAgain) {
    // 55 is the length of the text between the colons and must follow a change to it.
    const std::string send = "90:C:\\AUTOEXEC.BAT CMSFILEH TEST A1 (ASCII CRLF LRECL 4096:55";
    // An answer other than 0 ends the sequence and becomes the result: 3 from function 90 leaves
    // out the second 21, and 1 from function 21 stops before the send.
    struct Case {
        std::map<int, int> answers;
        std::vector<std::string> calls;
        int result;
    } cases[] = {
        {{}, {"21::0", send, "21::0"}, 0},
        {{{90, 3}}, {"21::0", send}, 3},
        {{{21, 1}}, {"21::0"}, 1},
    };
    for (const Case& c : cases) {
        NetworkRun n("vines.ini");
        RecordingLan lan(c.answers);
        MachineWithEmulator machine(*n.machine, lan);
        qor::Run run(machine);
        run.options.clearSwitches();
        int result = -1;
        stderrOf([&] { result = qor::network::testHll(run); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(lan.calls, c.calls);
    }
}

}  // namespace

// Record stamps on a machine whose clock moves: every record of one run carries the date and
// time of that run, however long the run takes.
#include "control/run_flow.h"
#include "status_test_run.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

using namespace qortest;
using qor::platform::Machine;

// A machine whose clock goes on by one second each time it is read; everything else is the
// profile's.
class TickingMachine : public Machine {
public:
    explicit TickingMachine(Machine& inner) : inner_(inner) {}

    // Adds the number of earlier reads to the inner clock, so the first call gives the profile's
    // own time and the next is one second on. Code that read the clock anew for each record would
    // therefore write differing stamps.
    qor::platform::DateTime now() override {
        qor::platform::DateTime t = inner_.now();
        // The time is turned into seconds of the day so that a tick carries into minutes and
        // hours. From 13:45:00, which is 49500, the 61st read adds 60 and gives 49560, or
        // 13:46:00.
        int seconds = t.hour * 3600 + t.minute * 60 + t.second + ticks_++;
        // The hour wraps at 24, and the date fields stay as the inner machine gave them.
        t.hour = seconds / 3600 % 24;
        t.minute = seconds / 60 % 60;
        t.second = seconds % 60;
        return t;
    }

    // From here on calls go straight to the inner machine, so files and settings written by the
    // first run are there for the second. The two break functions at the end are the exception.
    qor::platform::DosFileSystem& files() override { return inner_.files(); }
    qor::platform::DosVersion dosVersion() override { return inner_.dosVersion(); }
    std::optional<std::string> osVersionText() override { return inner_.osVersionText(); }
    bool verifyFlag() override { return inner_.verifyFlag(); }
    std::optional<std::string> machineName() override { return inner_.machineName(); }
    std::optional<std::string> getEnv(const std::string& name) override { return inner_.getEnv(name); }
    std::vector<std::string> environment() override { return inner_.environment(); }
    void setEnv(const std::string& name, const std::string& value) override { inner_.setEnv(name, value); }
    void teletype(const std::string& text) override { inner_.teletype(text); }
    int readKey() override { return inner_.readKey(); }
    std::uint16_t equipmentWord() override { return inner_.equipmentWord(); }
    std::uint32_t baseMemoryKB() override { return inner_.baseMemoryKB(); }
    std::uint64_t extendedMemoryKB() override { return inner_.extendedMemoryKB(); }
    std::optional<qor::platform::ConfigTable> configTable() override { return inner_.configTable(); }
    std::optional<qor::platform::DisplayCombination> displayCombination() override {
        return inner_.displayCombination();
    }
    std::array<std::uint8_t, 8> biosDateBytes() override { return inner_.biosDateBytes(); }
    int processorClass() override { return inner_.processorClass(); }
    std::optional<std::uint8_t> readCmos(std::uint8_t address) override { return inner_.readCmos(address); }
    std::array<std::uint16_t, 8> posIds() override { return inner_.posIds(); }
    std::uint8_t eisaProbe() override { return inner_.eisaProbe(); }
    qor::platform::Registers multiplex(const qor::platform::Registers& in) override { return inner_.multiplex(in); }
    std::optional<qor::platform::EmsInfo> ems() override { return inner_.ems(); }
    std::optional<qor::platform::MouseInfo> mouse() override { return inner_.mouse(); }
    std::optional<qor::platform::NetWareInfo> netware() override { return inner_.netware(); }
    std::optional<std::uint32_t> vinesVersion() override { return inner_.vinesVersion(); }
    qor::platform::LanmanWorkstation netWkstaGetInfo() override { return inner_.netWkstaGetInfo(); }
    qor::platform::LanmanDisks netServerDiskEnum(const std::string& server) override {
        return inner_.netServerDiskEnum(server);
    }
    std::vector<std::string> lanmanServers() override { return inner_.lanmanServers(); }
    std::optional<std::string> lanmanShareRoot(const std::string& server) override {
        return inner_.lanmanShareRoot(server);
    }
    int hllapi(int function, std::string& data, int& length) override { return inner_.hllapi(function, data, length); }
    qor::platform::CommandResult runCommand(const std::string& line) override { return inner_.runCommand(line); }
    bool stdoutIsTerminal() override { return inner_.stdoutIsTerminal(); }
    qor::platform::FormResult runForm(qor::platform::Form& form) override { return inner_.runForm(form); }
    std::optional<bool> heapCheck() override { return inner_.heapCheck(); }
    // Reports success without keeping the handler or passing it on. Together with the empty
    // pollBreak, this means no break can cut a run short.
    bool installBreakHandler(std::function<void()>) override { return true; }
    void pollBreak() override {}

private:
    // Not owned: the inner machine has to outlive this wrapper.
    Machine& inner_;
    // Kept for the life of the object. Both runs must use the same TickingMachine, or the second
    // would start again at the first one's time.
    int ticks_ = 0;
};

// Runs the whole program inside the test process. The words are taken by value because argv needs
// writable characters, and the copies must stay alive until runProgram returns. Seven words give a
// count of 8 and nine pointers, the last one null.
int runOn(Machine& machine, std::vector<std::string> words) {
    std::vector<char*> argv;
    std::string program = "QOR";
    argv.push_back(program.data());
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int code = -1;
    // Both output streams are caught and dropped, as only the exit code and the file written
    // matter here.
    stderrOf([&] { stdoutOf([&] { code = qor::control::runProgram(machine, static_cast<int>(words.size()) + 1, argv.data()); }); });
    return code;
}

TEST(RecordStamps, EveryRecordOfARunCarriesThatRunsStamp) {
    StatusRun s(fixtureProfile("pc620.ini"), kFixtureDrives);
    writeFile(s.host("c/CONFIG.SYS"), "FILES=30\r\nBUFFERS=20\r\n");
    TickingMachine machine(*s.machine);
    // /APPEND keeps the first run's records, so that both stamps can be read from one file.
    // /TIMESTAMP adds the two columns under test.
    const std::vector<std::string> words{"STATUS", "/DBASE", "/TIMESTAMP", "/ID", "/DESC", "/APPEND", "/NOSTATUS=ENV"};
    ASSERT_EQ(runOn(machine, words), 0);
    ASSERT_EQ(runOn(machine, words), 0);

    // Prints one record to a line as date, time and item code. None of the three holds a blank, so
    // the loop below can read them as words.
    RunResult read = python("import dbfread\n"
                            "for r in dbfread.DBF('" + s.host("c/QORINV.DBF").string() + "'):\n"
                            "    print(r['TSDATE'], r['TSTIME'], r['ID'])\n");
    ASSERT_EQ(read.exitCode, 0) << read.out;
    // Stamp -> number of records, and the stamps in the order their records stand.
    std::map<std::string, int> perStamp;
    std::vector<std::string> order;
    std::istringstream lines(read.out);
    for (std::string date, time, id; lines >> date >> time >> id;) {
        std::string stamp = date + " " + time;
        // A stamp is added whenever it differs from the record before. If the stamps of two runs
        // were mixed, one would appear again and the size would be above 2.
        if (order.empty() || order.back() != stamp) order.push_back(stamp);
        ++perStamp[stamp];
    }
    ASSERT_EQ(order.size(), 2u) << read.out;
    // Comparing as text is enough, since year, month, day and time stand in that order with fixed
    // widths.
    EXPECT_LT(order[0], order[1]) << "the second run is stamped later";
    EXPECT_EQ(order[0].substr(0, 10), "1993-03-01");
    // The two runs capture the same machine, so a difference would mean records lost or stamped
    // with the other run's time.
    EXPECT_EQ(perStamp[order[0]], perStamp[order[1]]);
    // Guards against passing on a handful of records, where a moving clock might not show.
    EXPECT_GT(perStamp[order[0]], 30) << read.out;
}

}  // namespace

// Record stamps on a machine whose clock moves: every record of one run carries the date and
// time of that run, however long the run takes.
#include "app/run_flow.h"
#include "status/status_test_run.h"
#include "platform/forwarding_machine.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

using namespace qortest;
using qor::platform::Machine;

// A machine whose clock goes on by one second each time it is read and that leaves the break
// signal alone; everything else is the profile's.
class TickingMachine : public qor::platform::ForwardingMachine {
public:
    explicit TickingMachine(Machine& inner) : ForwardingMachine(inner), dos_(inner.dos()), console_(inner.console()) {}
    qor::platform::DosSystem& dos() override { return dos_; }
    qor::platform::Console& console() override { return console_; }

private:
    struct TickingDos : qor::platform::ForwardingDos {
        using ForwardingDos::ForwardingDos;
        qor::platform::DateTime now() override {
            qor::platform::DateTime t = ForwardingDos::now();
            int seconds = t.hour * 3600 + t.minute * 60 + t.second + ticks_++;
            t.hour = seconds / 3600 % 24;
            t.minute = seconds / 60 % 60;
            t.second = seconds % 60;
            return t;
        }
        int ticks_ = 0;
    };
    struct QuietConsole : qor::platform::ForwardingConsole {
        using ForwardingConsole::ForwardingConsole;
        bool installBreakHandler(std::function<void()>) override { return true; }
        void pollBreak() override {}
    };
    TickingDos dos_;
    QuietConsole console_;
};

int runOn(Machine& machine, std::vector<std::string> words) {
    std::vector<char*> argv;
    std::string program = "QOR";
    argv.push_back(program.data());
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int code = -1;
    stderrOf([&] {
        stdoutOf([&] { code = qor::app::runProgram(machine, static_cast<int>(words.size()) + 1, argv.data()); });
    });
    return code;
}

TEST(RecordStamps, EveryRecordOfARunCarriesThatRunsStamp) {
    StatusRun s(fixtureProfile("pc620.ini"), kFixtureDrives);
    writeFile(s.host("c/CONFIG.SYS"), "FILES=30\r\nBUFFERS=20\r\n");
    TickingMachine machine(*s.machine);
    const std::vector<std::string> words{"STATUS", "/DBASE", "/TIMESTAMP", "/ID", "/DESC", "/APPEND", "/NOSTATUS=ENV"};
    ASSERT_EQ(runOn(machine, words), 0);
    ASSERT_EQ(runOn(machine, words), 0);

    RunResult read = python(
        "import dbfread\n"
        "for r in dbfread.DBF('" +
        s.host("c/QORINV.DBF").string() +
        "'):\n"
        "    print(r['TSDATE'], r['TSTIME'], r['ID'])\n");
    ASSERT_EQ(read.exitCode, 0) << read.out;
    // Stamp -> number of records, and the stamps in the order their records stand.
    std::map<std::string, int> perStamp;
    std::vector<std::string> order;
    std::istringstream lines(read.out);
    for (std::string date, time, id; lines >> date >> time >> id;) {
        std::string stamp = date + " " + time;
        if (order.empty() || order.back() != stamp) order.push_back(stamp);
        ++perStamp[stamp];
    }
    ASSERT_EQ(order.size(), 2u) << read.out;
    EXPECT_LT(order[0], order[1]) << "the second run is stamped later";
    EXPECT_EQ(order[0].substr(0, 10), "1993-03-01");
    EXPECT_EQ(perStamp[order[0]], perStamp[order[1]]);
    EXPECT_GT(perStamp[order[0]], 30) << read.out;
}

}  // namespace

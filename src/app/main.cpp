// qor: build the machine, hand it to the run flow.
#include "app/help.h"
#include "app/run_flow.h"
#include "platform/console_streams.h"
#include "platform/machine.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    qor::platform::bufferStandardOutput();
    std::unique_ptr<qor::platform::Machine> machine;
    try {
        machine = qor::platform::createMachine();
    } catch (const qor::platform::ProfileError& e) {
        // --help and --version need no machine: they still answer.
        const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
        if (const auto answer = qor::app::helpAnswer(arguments)) {
            qor::platform::writeStandardStream(qor::platform::ConsoleStream::Output, *answer);
            return 0;
        }
        qor::platform::writeStandardStream(qor::platform::ConsoleStream::Error, "QOR: " + std::string(e.what()) + "\n");
        return 1;
    }
    return qor::app::runProgram(*machine, argc, argv);
}

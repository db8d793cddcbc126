// qor: build the machine, hand it to the run flow.
#include "app/run_flow.h"
#include "platform/console_streams.h"
#include "platform/machine.h"

#include <string>

int main(int argc, char** argv) {
    std::unique_ptr<qor::platform::Machine> machine;
    try {
        machine = qor::platform::createMachine();
    } catch (const qor::platform::ProfileError& e) {
        qor::platform::writeStandardStream(qor::platform::ConsoleStream::Error, "QOR: " + std::string(e.what()) + "\n");
        return 1;
    }
    return qor::app::runProgram(*machine, argc, argv);
}

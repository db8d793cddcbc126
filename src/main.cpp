// qor: build the machine, hand it to the run flow.
#include "control/run_flow.h"
#include "platform/machine.h"

#include <iostream>

int main(int argc, char** argv) {
    std::unique_ptr<qor::platform::Machine> machine;
    try {
        machine = qor::platform::createMachine();
    } catch (const qor::platform::ProfileError& e) {
        std::cerr << "QOR: " << e.what() << '\n';
        return 1;
    }
    return qor::control::runProgram(*machine, argc, argv);
}

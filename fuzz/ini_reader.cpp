// An INI file of any text, read as QOR.INI is on a small simulated PC: its options are set or
// reported; never a crash or a hang. A message that ends the run ends this input.
#include "core/ini_files.h"
#include "core/run.h"
#include "fuzz_file.h"
#include "platform/machine.h"

#include <iostream>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qorfuzz::InputFile input(data, size, "QOR.INI");
    static const std::string profile = [&] {
        const std::string path = input.folder() + "/machine.ini";
        if (std::FILE* f = std::fopen(path.c_str(), "w")) {
            std::fprintf(f, "[machine]\nbase = bare\n[dos]\nversion = 6.20\ncurrent = C:\\\n[drives]\nC = %s\n",
                         input.folder().c_str());
            std::fclose(f);
        }
        return path;
    }();
    auto machine = qor::platform::loadProfileMachine(profile);
    qor::Run run(*machine);
    run.options.clearSwitches();
    std::ostringstream quiet;
    auto* shown = std::cerr.rdbuf(quiet.rdbuf());
    try {
        qor::core::processIniFile(run, "C:\\QOR.INI");
    } catch (const qor::RunExit&) {
    }
    std::cerr.rdbuf(shown);
    return 0;
}

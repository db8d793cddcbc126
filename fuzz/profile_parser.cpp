// A machine profile of any text: parsed to a profile or refused with a ProfileError that
// names the line; never a crash or a hang.
#include "platform/machine.h"
#include "platform/sim/machine_profile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        (void)qor::platform::sim::parseMachineProfile(text, "FUZZ.INI", "/nonexistent");
    } catch (const qor::platform::ProfileError&) {
    }
    (void)qor::platform::sim::decodeKeys(text);
    return 0;
}

// What identifies the machine: PC model from the BIOS configuration table, bus type,
// BIOS date and processor class.
#pragma once

#include <cstdint>
#include <string>

namespace qor {
struct Run;
}

namespace qor::status {

// Model code (submodel * 256 + model) from the configuration table, read once; 0 when the
// BIOS lacks the service.
int modelCode(Run& run);
// The name of a model code and BIOS revision byte.
std::string modelName(int code, std::uint8_t revision);
std::string modelName(Run& run);  // of this machine
std::string busType(Run& run);
std::string biosDate(Run& run);
std::string processorText(Run& run);

}  // namespace qor::status

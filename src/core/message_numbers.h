// Message numbers: the number by which the program names each message of the catalogue.
#pragma once

namespace qor::msg {

// One constant per row of core/messages.def, named for what the message says.
enum Number : int {
#define QOR_MESSAGE(constant, number, severity, exitCode, text) constant = (number),
#include "core/messages.def"
#undef QOR_MESSAGE
};

}  // namespace qor::msg

// Message numbers: the number by which the program names each message of the catalogue.
#pragma once

namespace qor::msg {

// One constant per row of core/messages.def, named for what the message says. A scoped
// type, so that a bare number is no message: a number read from data becomes one only
// through core::catalogueNumber (core/messages.h), which checks that the catalogue has it.
enum class Number : int {
#define QOR_MESSAGE(constant, number, severity, exitCode, text) constant = (number),
#include "core/messages.def"
#undef QOR_MESSAGE
};
using enum Number;  // msg::TextLine rather than msg::Number::TextLine

// The number as the message line and the exit code show it.
constexpr int numberOf(Number number) { return static_cast<int>(number); }

}  // namespace qor::msg

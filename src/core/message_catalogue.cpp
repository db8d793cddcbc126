// The message catalogue, made from the rows of core/messages.def.
#include "core/messages.h"

namespace qor::core {
namespace {

// Expands the row list into a constant table that both lookups search from the front, so the first
// row wins if numbers repeat.
constexpr MessageRow catalogue[] = {
#define QOR_MESSAGE(constant, number, severity, exitCode, text) {msg::constant, severity, exitCode, text},
#include "core/messages.def"
#undef QOR_MESSAGE
};

}  // namespace

const MessageRow& messageRow(msg::Number number) {
    for (const MessageRow& row : catalogue) {
        if (row.number == number) return row;
    }
    // Without a match the first row stands in, keeping the reference valid.
    return catalogue[0];
}

std::optional<msg::Number> catalogueNumber(int number) {
    for (const MessageRow& row : catalogue) {
        if (msg::numberOf(row.number) == number) return row.number;
    }
    return std::nullopt;
}

}  // namespace qor::core

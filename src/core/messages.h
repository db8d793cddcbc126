// The message reporter: one catalogue of numbered messages, one line format, the logs, and
// the decision whether a message ends the run (by throwing RunExit).
#pragma once

#include "core/message_numbers.h"

#include <optional>
#include <string>
#include <string_view>

namespace qor {
struct Run;
}

namespace qor::core {

struct MessageRow {
    msg::Number number;
    char severity;  // 'I' information, 'F' fatal, 'E' error
    int exitCode;   // > 0: the run ends with it after the message
    const char* text;
};

// The catalogue row of a message.
const MessageRow& messageRow(msg::Number number);

// The message of a number that comes from data (a table cell, a stored field); none when the
// catalogue has no row for it.
std::optional<msg::Number> catalogueNumber(int number);

void report(Run& run, msg::Number number);
void report(Run& run, msg::Number number, std::string_view text1, std::string_view text2 = {});
// A message whose number comes from data: a number without a catalogue row reports as row 0
// ("Unknown error") under that number, which ends the run.
void reportNumber(Run& run, int number, std::string_view text1 = {}, std::string_view text2 = {});
void showLine(Run& run, std::string_view text1, std::string_view text2 = {});  // message 26
void showProcessingStart(Run& run, std::string_view name);
void reportInternalError(Run& run, std::string_view source, int line);
void reportInternalErrorNumber(Run& run, long number);
void reportUnexpectedReturn(Run& run, std::string_view call, long code, std::string_view source, int line);
[[noreturn]] void reportUnexpectedErrorAndExit(Run& run, std::string_view text, int exitCode);
void reportDatabaseError(Run& run, long code);
void reportMemoryShortage(Run& run, std::string_view text);
void reportNotImplemented(Run& run);
void reportFatalErrorAt(Run& run, std::string_view source, int line);

std::string lastErrorText(int errorNumber);
std::string spawnErrorText(int errorNumber);
std::string networkErrorText(int code);

void writeRunLogLine(Run& run, std::string_view text);

}  // namespace qor::core

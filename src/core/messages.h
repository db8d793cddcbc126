// The message reporter: one catalogue of numbered messages, one line format, the logs, and
// the decision whether a message ends the run (by throwing RunExit).
#pragma once

#include "core/message_numbers.h"

#include <string>
#include <string_view>

namespace qor { struct Run; }

namespace qor::core {

struct MessageRow {
    int number;
    char severity;  // 'I' information, 'F' fatal, 'E' error
    int exitCode;   // > 0: the run ends with it after the message
    const char* text;
};

// The catalogue row of a number (row 0 when the number has none).
const MessageRow& messageRow(int number);

void report(Run& run, int number);
void report(Run& run, int number, std::string_view text1, std::string_view text2 = {});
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

// The message reporter: formats one line per message, delivers it to the screen, a
// redirected standard output and the logs, and decides whether the run goes on.
#include "core/messages.h"

#include "core/number_utils.h"
#include "core/option_codes.h"
#include "core/run.h"
#include "core/run_log.h"
#include "core/screen_output.h"
#include "core/text_utils.h"

namespace qor::core {
namespace {

// Turns a message number and up to two argument texts into one finished line, sends it to the
// outputs that ONERROR and LOG select, then returns or ends the run by throwing RunExit. The
// reporting functions lead through report() or reportNumber() to reportRow(), which decides what
// happens and calls deliver() to show the line. The argument texts are shared state in
// run.messages: they are stored before a report and emptied by it, so a later message without
// texts cannot show old ones.
constexpr std::size_t LineLimit = 199;

// Every placeholder, whatever its conversion letter, shows the argument text in its place.
std::string fillPlaceholders(std::string_view format, const std::string& arg1, const std::string& arg2) {
    std::string out;
    // Counts placeholders: the first takes arg1, the second arg2, later ones nothing. "%5d of %s"
    // with "3" and "9" gives "3 of 9": the width is skipped, not applied.
    int used = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        std::size_t j = i + 1;
        if (j < format.size() && format[j] == '%') {
            out += '%';
            i = j;
            continue;
        }
        while (j < format.size() && std::string_view("-+ #0123456789.lhL").find(format[j]) != std::string_view::npos) {
            ++j;
        }
        // A placeholder cut off before its conversion letter ends the text here and shows nothing.
        if (j >= format.size()) break;
        out += used == 0 ? arg1 : used == 1 ? arg2 : std::string();
        ++used;
        i = j;
    }
    return out;
}

// `shown` is the number the line carries: the row's own, or a number from data that has no
// row beside row 0.
std::string prefixFor(int shown, const MessageRow& row) {
    if (row.number == msg::TextLine) return "QOR: ";
    // Any severity but 'I' reads ERROR, so fatal and ordinary errors look alike in the line.
    return std::string("QOR: ") + (row.severity == 'I' ? "MSG" : "ERROR") + " " + std::to_string(shown) + " - ";
}

std::string formatLine(Run& run, int shown, const MessageRow& row) {
    std::string_view text = row.text;
    bool ownLineFeed = row.number == msg::TextLine;
    if (ownLineFeed) text.remove_suffix(1);  // "%s%s\n": the line feed is added below
    std::string line = prefixFor(shown, row);
    if (text.find('%') != std::string_view::npos) {
        line += fillPlaceholders(text, run.messages.arg1, run.messages.arg2);
    } else {
        line += text;
    }
    // The limit includes the prefix, and the cut comes before the line feed is added, so a
    // shortened message still ends its line.
    if (line.size() > LineLimit) line.resize(LineLimit);
    if (optionGiven(run, opt::UPPERTEXT)) line = upperCase(line);
    line += '\n';
    return line;
}

// Reads ONERROR on first use and keeps it, so a change of the option after the first report has no
// effect on this run.
const std::string& onErrorLetters(Run& run) {
    if (!run.messages.onErrorLetters) run.messages.onErrorLetters = optionValue(run, opt::ONERROR);
    return *run.messages.onErrorLetters;
}

bool logsErrors(const Run& run) {
    return optionGiven(run, opt::LOG) && containsLetter(optionValue(run, opt::LOG), 'E');
}

bool silencedByQuiet(const Run& run, msg::Number number) {
    return (number == msg::EndOfRun || number == msg::TextLine) && optionGiven(run, opt::QUIET);
}

// Shows and logs the message.
void deliver(Run& run, int shown, const MessageRow& row) {
    const std::string letters = onErrorLetters(run);
    const std::string line = formatLine(run, shown, row);
    if (containsLetter(letters, 'B')) bell(run);
    // The letters N and R each switch off one output: N the error output, R the extra copy for a
    // redirected standard output. With neither, a redirected run gets the line on both.
    if (!containsLetter(letters, 'N')) run.machine.console().err(line);
    if (!run.machine.console().stdoutIsTerminal() && !containsLetter(letters, 'R')) {
        run.machine.console().out(line);
    }
    if (containsLetter(letters, 'L')) appendErrorLog(run, line);
    // Depends on LOG alone, so a message can go to both logs when ONERROR also has L.
    if (logsErrors(run)) writeRunLogLine(run, line);
    run.messages.arg1.clear();
    run.messages.arg2.clear();
}

void reportRow(Run& run, int shown, const MessageRow& row) {
    const msg::Number number = row.number;
    // Called for its side effect: the letters must be filled before they are dereferenced below,
    // even when nothing is delivered.
    onErrorLetters(run);
    // Under QUIET a text line or the end message is dropped whole: nothing shown or logged,
    // and nothing that ONERROR could make of it.
    if (silencedByQuiet(run, number)) {
        run.messages.arg1.clear();
        run.messages.arg2.clear();
        return;
    }
    // A repeated abort message is not shown again, but its texts are still emptied and the exit
    // decisions below still apply.
    if (number == msg::ExecutionAborted && run.messages.abortedOnce) {
        run.messages.arg1.clear();
        run.messages.arg2.clear();
    } else {
        deliver(run, shown, row);
        if (number == msg::ExecutionAborted) run.messages.abortedOnce = true;
    }
    // The row's own exit code comes before ONERROR, so neither Q nor E can change it.
    if (row.exitCode > 0) throw RunExit{row.exitCode};
    // A plain text line ("Created Datafile - ", "End of program run.") is progress, not an
    // error: ONERROR never ends the run on one.
    if (number == msg::TextLine) return;
    const std::string& letters = *run.messages.onErrorLetters;
    bool quit = containsLetter(letters, 'Q');
    if (!quit && !containsLetter(letters, 'E')) return;
    // The abort line appears at most once per run. It goes straight to deliver() rather than
    // through reportRow(), so that its row's exit code cannot replace the one chosen below.
    if (!run.messages.abortedOnce) {
        run.messages.abortedOnce = true;
        const MessageRow& aborted = messageRow(msg::ExecutionAborted);
        deliver(run, msg::numberOf(aborted.number), aborted);
    }
    // Q wins over E when both are given. A message shown as 57 ends the run with 57 under E, but
    // with 1 under Q.
    throw RunExit{quit ? 1 : shown};
}

void keepTexts(Run& run, std::string_view text1, std::string_view text2) {
    run.messages.arg1 = std::string(text1);
    run.messages.arg2 = std::string(text2);
}

}  // namespace

void report(Run& run, msg::Number number) { reportRow(run, msg::numberOf(number), messageRow(number)); }

void report(Run& run, msg::Number number, std::string_view text1, std::string_view text2) {
    keepTexts(run, text1, text2);
    report(run, number);
}

void reportNumber(Run& run, int number, std::string_view text1, std::string_view text2) {
    keepTexts(run, text1, text2);
    const std::optional<msg::Number> known = catalogueNumber(number);
    reportRow(run, number, messageRow(known.value_or(msg::UnknownError)));
}

void showLine(Run& run, std::string_view text1, std::string_view text2) { report(run, msg::TextLine, text1, text2); }

void showProcessingStart(Run& run, std::string_view name) { showLine(run, "Starting processing for - ", name); }

// Drops an internal error that repeats the previous one. Only the latest source and line are
// remembered, so errors A, B, A are all reported. Sources are compared without regard to case and
// by their first 15 characters.
void reportInternalError(Run& run, std::string_view source, int line) {
    std::string key = upperCase(source.substr(0, 15));
    if (key == run.messages.lastInternalSource && line == run.messages.lastInternalLine) return;
    // Stored before the report, because report() may leave by throwing.
    run.messages.lastInternalSource = key;
    run.messages.lastInternalLine = line;
    std::string_view name = source.substr(0, source.find('.'));
    report(run, msg::InternalError, std::string(name) + "/" + decimal(line));
}

void reportInternalErrorNumber(Run& run, long number) { report(run, msg::InternalError, decimal(number)); }

void reportUnexpectedReturn(Run& run, std::string_view call, long code, std::string_view source, int line) {
    report(run, msg::UnexpectedReturnCode,
           std::string(call) + "-" + decimal(code) + " at " + std::string(source) + ":" + decimal(line));
}

// The given exit code applies only if report() returns: the row's own exit code or ONERROR may
// throw first with another.
void reportUnexpectedErrorAndExit(Run& run, std::string_view text, int exitCode) {
    report(run, msg::UnexpectedError, text);
    throw RunExit{exitCode};
}

void reportDatabaseError(Run& run, long code) { report(run, msg::DbfOperationError, decimal(code)); }

void reportMemoryShortage(Run& run, std::string_view text) { report(run, msg::MemoryShortage, text); }

void reportNotImplemented(Run& run) { report(run, msg::NotImplemented); }

void reportFatalErrorAt(Run& run, std::string_view source, int line) {
    report(run, msg::FatalErrorAt, source, decimal(line));
}

}  // namespace qor::core

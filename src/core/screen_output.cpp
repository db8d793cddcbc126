// Screen output: the paging newline with its "-- More -- " prompt, rule lines, report
// headers, the bell, and the BIOS teletype and keyboard.
#include "core/screen_output.h"

#include "core/date_utils.h"
#include "core/option_codes.h"
#include "core/option_table.h"
#include "core/run.h"

#include <string>

namespace qor::core {
namespace {

constexpr int RuleWidth = 79;

// Asked again for each line, so lines written while an output file is open neither wait nor count
// toward the page.
bool pagingActive(Run& run) {
    return optionGiven(run, opt::PAUSE) && !run.output.isOpen() && run.machine.console().stdoutIsTerminal();
}

void waitAtMore(Run& run) {
    run.machine.console().out("-- More -- ");
    int key = run.machine.bios().readKey();
    // Without the second read, the rest of an extended key would be left to answer the next
    // prompt.
    if (key == 0 || key == 224) run.machine.bios().readKey();  // extended keys come in two reads
    // The carriage return lets the next text overwrite the prompt.
    run.machine.console().out("\r");
}

std::string centred(std::string_view title) {
    if (title.empty() || title.front() != '^') return std::string(title);
    // The size still includes the "^": "^ABCD" has size 5, so half is 3 and 37 blanks precede
    // ABCD. From size 79 on, no blanks are added.
    int half = static_cast<int>((title.size() + 1) / 2);
    int blanks = 40 - half;
    return std::string(blanks > 0 ? static_cast<std::size_t>(blanks) : 0, ' ') + std::string(title.substr(1));
}

}  // namespace

void countPagedLine(Run& run) {
    if (!pagingActive(run)) return;
    // The count is not reset here, so the waits come at 21, 42, 63 and so on.
    if (++run.utilities.pageLines % PageLength == 0) waitAtMore(run);
}

void pagingNewline(Run& run, int count) {
    for (int i = 0; i < count; ++i) {
        run.machine.console().out("\n");
        countPagedLine(run);
    }
}

void ruleLine(Run& run, char c, int before, int after) {
    pagingNewline(run, before);
    run.machine.console().out(std::string(RuleWidth, c));
    pagingNewline(run, after);
}

void reportHeader(Run& run, std::string_view title) {
    if (run.output.isOpen()) return;
    std::string level = optionValue(run, opt::HDRLEVEL);
    // Only the first character of the level counts: 1 prints the title between two rules, 2 adds
    // the date line and 3 the user line as well.
    char first = level.empty() ? '1' : level.front();
    if (first == '0') return;
    pagingNewline(run, 2);
    ruleLine(run, '=', 0, 1);
    run.machine.console().out(centred(title));
    pagingNewline(run, 1);
    if (first >= '2') {
        run.machine.console().out("  " + headerDate(run, optionValue(run, opt::HDRDATEFMT)));
        pagingNewline(run, 1);
    }
    if (first == '3') {
        run.machine.console().out("  " + userLine(run));
        pagingNewline(run, 1);
    }
    ruleLine(run, '-', 0, 1);
}

void bell(Run& run) {
    if (optionGiven(run, opt::SILENCEBELL)) return;
    run.machine.console().err("\a");
}

void biosWrite(Run& run, std::string_view text) { run.machine.bios().teletype(std::string(text)); }

// The mask keeps the low byte of what the keyboard read returns.
int biosKey(Run& run) { return run.machine.bios().readKey() & 0xFF; }

}  // namespace qor::core

// Screen output: the paging newline with its "-- More -- " prompt, rule lines, report
// headers, the bell, and the BIOS teletype and keyboard.
#include "control/screen_output.h"

#include "control/date_utils.h"
#include "control/option_codes.h"
#include "control/option_table.h"
#include "control/run.h"

#include <iostream>
#include <string>

namespace qor::control {
namespace {

constexpr int RuleWidth = 79;

bool pagingActive(Run& run) {
    return optionGiven(run, opt::PAUSE) && !run.output.open && run.machine.stdoutIsTerminal();
}

void waitAtMore(Run& run) {
    std::cout << "-- More -- " << std::flush;
    int key = run.machine.readKey();
    if (key == 0 || key == 224) run.machine.readKey();  // extended keys come in two reads
    std::cout << '\r';
}

std::string centred(std::string_view title) {
    if (title.empty() || title.front() != '^') return std::string(title);
    int half = static_cast<int>((title.size() + 1) / 2);
    int blanks = 40 - half;
    return std::string(blanks > 0 ? static_cast<std::size_t>(blanks) : 0, ' ') +
           std::string(title.substr(1));
}

}  // namespace

void countPagedLine(Run& run) {
    if (!pagingActive(run)) return;
    if (++run.utilities.pageLines % PageLength == 0) waitAtMore(run);
}

void pagingNewline(Run& run, int count) {
    for (int i = 0; i < count; ++i) {
        std::cout << '\n';
        countPagedLine(run);
    }
    std::cout << std::flush;
}

void ruleLine(Run& run, char c, int before, int after) {
    pagingNewline(run, before);
    std::cout << std::string(RuleWidth, c);
    pagingNewline(run, after);
}

void reportHeader(Run& run, std::string_view title) {
    if (run.output.open) return;
    std::string level = optionValue(run, opt::HDRLEVEL);
    char first = level.empty() ? '1' : level.front();
    if (first == '0') return;
    pagingNewline(run, 2);
    ruleLine(run, '=', 0, 1);
    std::cout << centred(title);
    pagingNewline(run, 1);
    if (first >= '2') {
        std::cout << "  " << headerDate(run, optionValue(run, opt::HDRDATEFMT));
        pagingNewline(run, 1);
    }
    if (first == '3') {
        std::cout << "  " << userLine(run);
        pagingNewline(run, 1);
    }
    ruleLine(run, '-', 0, 1);
}

void bell(Run& run) {
    if (optionGiven(run, opt::SILENCEBELL)) return;
    std::cerr << '\a' << std::flush;
}

void biosWrite(Run& run, std::string_view text) { run.machine.teletype(std::string(text)); }

int biosKey(Run& run) { return run.machine.readKey() & 0xFF; }

}  // namespace qor::control

/*
 * Prints the collected items as a report, one section per request type in the order of
 * reportOrder. For each type, the rows of the item table decide which codes belong to it and in
 * what order, and the item list supplies the values. The type then selects the layout of the line.
 * Items with several parts hold them in one text separated by '^', which the layout methods take
 * apart again.
 */
#include "status/status_report.h"

#include "status/status_state.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "status/config_files.h"
#include "status/disk_space.h"
#include "status/item_table.h"
#include "status/request_types.h"
#include "status/status_items.h"
#include "status/status_output.h"

#include <string>
#include <vector>

namespace qor::status {

namespace {

// Holds the state of one report. Only the line number within a printed file is kept here; the
// adapter and program counters are in the run's status state.
struct Printer {
    Run& run;
    int fileLine = 0;

    void line(const std::string& text) { printText(run, text); }

    void plain(const ItemRow& row, const StatusItem& item) {
        // Cut by hand, because the width in "%35s" pads short text but does not shorten long text.
        std::string description = std::string(row.description).substr(0, 35);
        // An item without text prints its number even if its row is not of the number kind.
        if (row.kind == ItemKind::Number || !item.hasText)
            line(format("%35s :  %ld", description.c_str(), static_cast<long>(item.number)));
        else
            line(format("%35s :  %-30s", description.c_str(), item.text.substr(0, 50).c_str()));
    }

    void otherId(const StatusItem& item) {
        static const char* const labels[] = {"Type", "Make", "Model", "Serial"};
        std::vector<std::string> fields(4);
        std::size_t start = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            std::size_t end = item.text.find('^', start);
            // The fourth field takes all that is left, including any further '^'.
            if (i == 3 || end == std::string::npos) end = item.text.size();
            // After the last field start lies one past the end of the text, where substr would
            // throw; the remaining fields stay empty. "A^B" fills Type and Make and leaves Model
            // and Serial out of the print.
            if (start <= item.text.size()) fields[i] = item.text.substr(start, end - start);
            start = end + 1;
        }
        line("");
        line(format("%37s ", "OTHER ID INFORMATION :"));
        for (std::size_t i = 0; i < 4; ++i)
            if (!fields[i].empty()) line(format("%35s :  %-35s", labels[i], fields[i].c_str()));
        line("");
    }

    void mca(const StatusItem& item) {
        std::size_t caret = item.text.find('^');
        std::string id = item.text.substr(0, caret);
        std::string description = caret == std::string::npos ? "" : item.text.substr(caret + 1);
        // The number counts printed adapters, not slots.
        line(format("%3d.  %4s    %s  ", ++state(run).mcaLineNumber, id.c_str(), description.c_str()));
    }

    void fileBanner(const std::string& name) {
        line("");
        line(format("******** [ %s ] ********", name.c_str()));
        fileLine = 0;
    }

    void numberedFileLine(const std::string& text) {
        // Counted even with NONUMBER, which only changes what is printed.
        ++fileLine;
        if (core::optionGiven(run, opt::NONUMBER))
            line(text);
        else
            line(format("%4d. %s", fileLine, text.c_str()));
    }

    void fileLineItem(const StatusItem& item) {
        // A leading '^' marks a file name: it prints as a banner and restarts the numbering for
        // the lines that follow.
        if (!item.text.empty() && item.text[0] == '^') return fileBanner(item.text.substr(1));
        // Only the part after the last '^' is printed; a text without one is printed whole.
        std::size_t caret = item.text.rfind('^');
        numberedFileLine(caret == std::string::npos ? item.text.str() : item.text.substr(caret + 1));
    }

    // TEXTFILESCAN without an output file: the item names the file, printed here whole; a
    // file that does not open prints nothing, not even the section heading.
    template <class Heading>
    void namedFile(const StatusItem& item, Heading heading) {
        traceLetter(run, 'I', "OUTFL: " + item.text.str());
        const auto lines = capturedLines(run, item.text);
        if (!lines) return;
        heading();
        fileBanner(item.text);
        for (const std::string& text : *lines) numberedFileLine(text);
    }

    void program(const StatusItem& item) {
        std::size_t first = item.text.find('^');
        std::string head = item.text.substr(0, first);
        std::string rest = first == std::string::npos ? "" : item.text.substr(first + 1);
        // Only the second part is kept; anything after another '^' is not printed.
        rest = rest.substr(0, rest.find('^'));
        int number = ++state(run).programLineNumber;
        // Short entries fit on one line, with the second part first and the first part last.
        // Otherwise the first part moves to a line of its own.
        if (rest.size() < 45 && head.size() < 33) {
            char fill = core::optionGiven(run, opt::NODOTS) ? ' ' : '.';
            // Fills the second part up to 35 characters: 10 characters get 25 dots, and 35 to 44
            // get none.
            std::string filler(rest.size() < 35 ? 35 - rest.size() : 0, fill);
            line(format("%3d. %s %s %s", number, rest.c_str(), filler.c_str(), head.c_str()));
        } else {
            line(format("%3d. %s\n            %s", number, rest.c_str(), head.c_str()));
        }
    }

    // The type picks the layout; types not named here print as description and value.
    void item(const RequestType& type, const ItemRow& row, const StatusItem& item) {
        switch (type.code) {
            case TypeIdentity:
                if (row.code == item::OtherId) return otherId(item);
                return plain(row, item);
            case TypeMca: return mca(item);
            case TypeEnvironment:
            case TypeDosExtensions: return line(item.text);
            case TypeDrives: return line(diskLineOfItem(item.text));
            case TypeSystemFiles:
            case TypeApplicationFiles: return fileLineItem(item);
            case TypePrograms: return program(item);
            default: return plain(row, item);
        }
    }

    void section(const RequestType& type) {
        bool printed = false;
        // Called before each entry but prints only once, so a type without items leaves no
        // heading.
        auto heading = [&] {
            if (printed) return;
            printHeader(run, core::upperCase(type.description) + " INFORMATION");
            printed = true;
        };
        for (const ItemRow& row : itemTable()) {
            if (row.type != type.code) continue;
            // Passing the last match back in finds the next one, so repeated items with one code
            // all print, in the order they were added.
            for (const StatusItem* found = findItem(run, row.code); found; found = findItem(run, row.code, found)) {
                // Left for the loop below, which prints the contents of the file instead of the
                // item.
                if (found->namesFile) continue;
                heading();
                item(type, row, *found);
            }
        }
        // Files named by TEXTFILESCAN print under their banners whatever their item code.
        if (type.code == TypeApplicationFiles) {
            for (const StatusItem& found : state(run).items) {
                if (found.namesFile) namedFile(found, heading);
            }
        }
        if (printed) line("");
    }
};

}  // namespace

void printStatusReport(Run& run) {
    // With a dataset open the items went there as records, so the list has nothing to report.
    if (run.output.isOpen()) return;
    auto types = requestTypes();
    auto& done = state(run).done;
    // The flags are used again here to mark printed types. This wipes the marks of types run or
    // skipped, so the report must come after all captures; a skipped type simply has no items.
    done.fill(false);
    Printer printer{run};
    // Each round prints the lowest reportOrder not yet printed. There are as many rounds as types,
    // so a pick is always found. The strict comparison keeps table order for equal values: orders
    // 20, 10, 10 print as second, third, first.
    for (std::size_t round = 0; round < types.size(); ++round) {
        int pick = -1;
        for (std::size_t i = 0; i < types.size(); ++i)
            if (!done[i] && (pick < 0 || types[i].reportOrder < types[static_cast<std::size_t>(pick)].reportOrder))
                pick = static_cast<int>(i);
        done[static_cast<std::size_t>(pick)] = true;
        printer.section(types[static_cast<std::size_t>(pick)]);
    }
}

}  // namespace qor::status

// The listing of selected entries: files records, batch lines or screen entries two to a
// line, and the end of each directory's listing.
#include "inventory/file_listing.h"

#include "core/number_utils.h"
#include "core/option_table.h"
#include "core/output_request.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "inventory/file_pattern.h"
#include "inventory/inventory_state.h"
#include "inventory/listing_format.h"
#include "inventory/listing_screen.h"
#include "output/dataset.h"

#include <algorithm>
#include <cctype>

namespace qor::inventory {
namespace {

// Column bases within an entry, and the bases of the two entries of a line.
constexpr std::size_t NameColumn = 0, SizeColumn = 12, DateColumn = 20, AttributeColumn = 35;
// With the attributes at 35 within an entry, the second entry's start at 75 and their four letters
// end exactly at column 79.
constexpr std::size_t SecondEntry = 40;

// Positions of the files dataset.
enum FilesField { Drive = 0, DirName, FileName, Ext, Attrs, Size, Date, Time, Server };

bool given(const Run& run, int code) { return core::optionGiven(run, code); }

// Overwrites without ever lengthening the line: text for column 75 of a 79-character line is cut
// to 4 characters, and a start past the end is ignored.
void place(std::string& line, std::size_t at, const std::string& text) {
    if (at >= line.size()) return;
    line.replace(at, std::min(text.size(), line.size() - at), text.substr(0, line.size() - at));
}

void putFields(Run& run, const platform::FindRecord& record, const DirectoryNode& directory) {
    NameParts parts = splitFoundName(record.name);
    output::RecordFill fill(run);
    // Holds two characters and no terminator, so the view below has to be given its length.
    const char drive[] = {directory.drive, ':'};
    fill.text(Drive, std::string_view(drive, sizeof drive));
    // The root directory has an empty path and is recorded as a single backslash.
    fill.text(DirName, directory.path.empty() ? "\\" : std::string_view(directory.path));
    fill.text(FileName, parts.name);
    fill.text(Ext, parts.extension);
    fill.text(Attrs, recordAttributes(record.attributes));
    fill.number(Size, static_cast<std::int64_t>(record.size));
    fill.text(Date, recordDate(record.date));
    fill.text(Time, recordTime(record.time));
    if (given(run, opt::SERVERS) && !directory.server.empty()) fill.text(Server, directory.server);
}

// Path and fields are each supplied only if the output takes them; the record is written last in
// either case.
void writeRecord(Run& run, const platform::FindRecord& record, const DirectoryNode& directory) {
    if (output::takesPaths(run)) output::addbasepath(run, entryPath(directory, record.name));
    if (output::takesFields(run)) putFields(run, record, directory);
    output::writebaserec(run);
}

void screenEntry(Run& run, const platform::FindRecord& record, const DirectoryNode& directory) {
    ListingLine& line = state(run).line;
    // Blanked for the first entry only, because the second entry must find the first one still in
    // the line.
    if (!line.second) line.text.assign(LineWidth, ' ');
    const std::size_t base = line.second ? SecondEntry : 0;
    // The name goes in first: one longer than 12 characters runs into the size column and is
    // overwritten there by the next call.
    place(line.text, base + NameColumn, nameColumn(record.name, !given(run, opt::NOALIGNEXT)));
    place(line.text, base + SizeColumn, sizeColumn(record, given(run, opt::SIZEK)));
    place(line.text, base + DateColumn, dateTimeColumn(record.date, record.time));
    place(line.text, base + AttributeColumn, attributeColumn(record.attributes));
    // The heading waits for the first entry, so a directory without listed entries gets none. It
    // precedes the entry because the line itself is still held back.
    if (line.printed == 0) {
        if (!run.machine.console().stdoutIsTerminal()) writeOut(run, "  [ " + directory.directoryText() + " ]  ");
        newlines(run, 2);
    }
    // A first entry stays in the shared line until a second one completes it or endOfDirectory
    // writes it out alone.
    if (line.second) {
        writeOut(run, line.text);
        newlines(run, 1);
    }
    line.second = !line.second;
    ++line.printed;
}

// The extension totals keep at most 3 characters, so INDEX.HTML is compared as HTM and falls into
// that group.
bool sameExtension(const std::string& name, const std::string& extension) {
    std::string_view own = splitFoundName(name).extension;
    if (own.size() > 3) own = own.substr(0, 3);
    return core::caselessEqual(own, extension);
}

bool nameBefore(const platform::FindRecord& a, const platform::FindRecord& b) {
    return core::caselessLess(a.name, b.name);
}

}  // namespace

// Suppression is tested before the output file, so it stops records as well as screen entries.
void listEntry(Run& run, const platform::FindRecord& record, const DirectoryNode& directory) {
    if (state(run).suppressListing) return;
    if (run.output.isOpen()) return writeRecord(run, record, directory);
    screenEntry(run, record, directory);
}

void endOfDirectory(Run& run) {
    if (run.output.isOpen()) return;
    ListingLine& line = state(run).line;
    // Two newlines follow a directory that listed something, none under TOTALS. A pending half
    // line needs one more to end itself: an odd number of entries gives 3, an even number 2.
    const int trailing = line.printed > 0 && !given(run, opt::TOTALS) ? 2 : 0;
    if (line.second) {
        writeOut(run, line.text);
        newlines(run, trailing + 1);
    } else {
        newlines(run, trailing);
    }
    line.second = false;
    // Back to zero so that the next directory's first entry writes its heading again.
    line.printed = 0;
}

void flushDirectory(Run& run, core::CountedVector<platform::FindRecord>& entries, const DirectoryNode& directory) {
    // Stable, so names that differ only in case keep the order in which they were found.
    std::stable_sort(entries.begin(), entries.end(), nameBefore);
    if (!given(run, opt::SORTE)) {
        for (const platform::FindRecord& entry : entries) listEntry(run, entry, directory);
    } else {
        // The totals are the outer loop and set the order of the groups, while the name order from
        // the sort survives within each group. An entry is listed through the totals element that
        // bears its extension.
        for (const ExtensionTotals& totals : state(run).extensions)
            for (const platform::FindRecord& entry : entries)
                if (sameExtension(entry.name, totals.extension)) listEntry(run, entry, directory);
    }
    endOfDirectory(run);
}

void summaryLine(Run& run, std::string_view label, const ScanCounters& counters, bool carriageReturn,
                 int newlinesBefore, int newlinesAfter) {
    if (!given(run, opt::TOTALS)) return;
    std::string first =
        core::upperCase("  " + std::string(label) + " search found " +
                        core::groupedDecimal(static_cast<std::int64_t>(counters.directories)) + " directories, " +
                        core::groupedDecimal(static_cast<std::int64_t>(counters.files)) + " files,");
    std::string second =
        core::upperCase(" " + core::groupedDecimal(static_cast<std::int64_t>(counters.bytes)) + " bytes");
    if (carriageReturn) writeOut(run, "\r");
    newlines(run, newlinesBefore);
    // Both parts share a line up to 79 characters: 60 and 19 fit, 60 and 20 are split in two.
    if (first.size() + second.size() < 80) {
        writeOut(run, first + second);
    } else {
        writeOut(run, first);
        newlines(run, 1);
        writeOut(run, second);
    }
    newlines(run, newlinesAfter);
}

}  // namespace qor::inventory

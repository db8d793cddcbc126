// The extension totals of TOTEXT: changed (archive bit set) and backed-up files and bytes
// per extension, for the directory being read and the whole command, and their reports.
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "inventory/file_listing.h"
#include "inventory/file_pattern.h"
#include "inventory/inventory_state.h"
#include "inventory/listing_screen.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace qor::inventory {
namespace {

constexpr std::size_t ExtensionWidth = 3;

constexpr const char* ReportHeader[] = {
    "                             [ Changed ]      [ Backed Up]        [ Total ] ",
    "                             Total # of        Total # of       Total  # of",
    "[ Extension or File type ]   Size  Files       Size  Files       Size  Files",
};

// The result also decides whether a row is printed: extensionReport drops an empty text unless
// ALLEXT is given. Without DESC the single blank keeps every extension in the report.
std::string description(const Run& run, const std::string& extension) {
    if (!core::optionGiven(run, opt::DESC)) return " ";
    return extension == "EXE" || extension == "COM" ? "PROGRAMS" : "";
}

// Finds the entry for an extension or makes one, keeping the list sorted without regard to case.
// The reference points into the list, so use it before another call can insert and move entries.
ExtensionTotals& totalsFor(Run& run, const std::string& extension) {
    core::CountedVector<ExtensionTotals>& list = state(run).extensions;
    auto at = std::find_if(list.begin(), list.end(),
                           [&](const ExtensionTotals& t) { return !core::caselessLess(t.extension, extension); });
    if (at != list.end() && core::caselessEqual(at->extension, extension)) return *at;
    ExtensionTotals fresh;
    fresh.extension = extension;
    // The search stopped at the first entry not below the new one, so inserting there keeps the
    // order: EXE goes between COM and TXT.
    return *list.insert(at, fresh);
}

void add(ExtensionCounts& counts, bool changed, std::uint64_t size) {
    if (changed) {
        ++counts.changedFiles;
        counts.changedBytes += size;
    } else {
        ++counts.backedUpFiles;
        counts.backedUpBytes += size;
    }
}

// The total columns are summed here and not stored: 300 bytes in 2 changed files and 500 in 1
// backed-up file print as 800 and 3.
std::string row(const ExtensionTotals& totals, const std::string& text, const ExtensionCounts& c) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "%-3s%c%-18s %11" PRIu64 " %5" PRIu64 " %11" PRIu64 " %5" PRIu64 " %11" PRIu64 " %5" PRIu64,
                  totals.extension.c_str(), text.empty() ? ' ' : '/', text.c_str(), c.changedBytes, c.changedFiles,
                  c.backedUpBytes, c.backedUpFiles, c.changedBytes + c.backedUpBytes, c.changedFiles + c.backedUpFiles);
    return line;
}

}  // namespace

void countExtension(Run& run, const platform::FindRecord& record) {
    // Extensions that share their first three characters share one entry, so HTML counts as HTM.
    std::string extension(splitFoundName(record.name).extension.substr(0, ExtensionWidth));
    ExtensionTotals& totals = totalsFor(run, extension);
    const bool changed = record.attributes & platform::attr::Archive;
    // Both scopes are counted at once, so the command's totals never depend on when the
    // directory's are cleared.
    add(totals.directory, changed, record.size);
    add(totals.command, changed, record.size);
}

void extensionReport(Run& run, ExtensionScope scope) {
    bool headed = false;
    for (const ExtensionTotals& totals : state(run).extensions) {
        const std::string text = description(run, totals.extension);
        if (text.empty() && !core::optionGiven(run, opt::ALLEXT)) continue;
        const ExtensionCounts& c = scope == ExtensionScope::Directory ? totals.directory : totals.command;
        // Extensions met in earlier directories stay in the list with zero counts and are passed
        // over here. An empty file still shows, because its file count is not zero.
        if (c.changedFiles == 0 && c.changedBytes == 0 && c.backedUpFiles == 0 && c.backedUpBytes == 0) continue;
        // The header waits for the first row that is really printed, so a report without rows is
        // just the closing newline.
        if (!headed) {
            for (const char* line : ReportHeader) {
                writeOut(run, line);
                newlines(run, 1);
            }
            headed = true;
        }
        writeOut(run, row(totals, text, c));
        newlines(run, 1);
    }
    newlines(run, 1);
}

// Call this after a directory's report and before the next directory is counted, or its files are
// added to the next one. Entries and command totals stay.
void clearDirectoryExtensions(Run& run) {
    for (ExtensionTotals& totals : state(run).extensions) totals.directory = {};
}

}  // namespace qor::inventory

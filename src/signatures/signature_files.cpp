/*
 * Sorts the signatures by name, cuts them into runs that fit one file, and writes each run as a
 * dBASE table with an index on NAME. Every table and index is first built under a .NEW name; the
 * renaming starts only after the last one is complete, and the files of unused higher numbers are
 * removed after that. A failure while building removes the staged files before any final name is
 * touched. One field list serves both the creation of the tables and the sum that limits their
 * records.
 */
#include "signatures/signature_files.h"

#include "dbase/index.h"
#include "dbase/table.h"
#include "platform/dos_host_paths.h"
#include "platform/file.h"
#include "platform/host_program_files.h"

#include <algorithm>
#include <cstdio>

namespace qor::signatures {

namespace {

constexpr std::int64_t kFileByteLimit = 2'147'483'647;
constexpr std::int64_t kRecordLimit = 1'000'000'000;
constexpr int kDescriptionWidth = 60;
constexpr int kVersionWidth = 9;
constexpr int kSizeWidth = 15;

// The record layout, written once: names, types and widths.
const std::vector<dbase::FieldSpec>& fieldSpecs() {
    static const std::vector<dbase::FieldSpec> specs{
        {"NAME", 'C', kNameWidth, 0}, {"DESC", 'C', kDescriptionWidth, 0}, {"SIZE", 'N', kSizeWidth, 0},
        {"DATE", 'D', 8, 0},          {"VERSION", 'C', kVersionWidth, 0},  {"PROGTYPE", 'C', 5, 0},
        {"PROGMETHOD", 'C', 10, 0},
    };
    return specs;
}

// With the widths above a record takes 1 + 100 + 60 + 15 + 8 + 9 + 5 + 10 = 208 bytes.
int recordWidth() {
    int width = 1;  // the deletion flag
    for (const dbase::FieldSpec& f : fieldSpecs()) width += f.width;
    return width;
}

std::string fileName(int number, const char* extension) { return "QORSW" + std::to_string(number) + "." + extension; }

// Eight digits with leading zeros, the form a date field holds: 2024, 3, 7 gives "20240307".
std::string dateText(const Signature& s) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", s.year, s.month, s.day);
    return text;
}

dbase::Result writeTable(const std::string& path, std::vector<Signature>::const_iterator first,
                         std::vector<Signature>::const_iterator last, const WriteSettings& settings) {
    dbase::Table table;
    if (dbase::Result r = table.create(path, fieldSpecs()); !r) return r;
    const int name = table.fieldByName("NAME"), desc = table.fieldByName("DESC"), size = table.fieldByName("SIZE"),
              date = table.fieldByName("DATE"), version = table.fieldByName("VERSION"),
              type = table.fieldByName("PROGTYPE"), method = table.fieldByName("PROGMETHOD");
    for (auto s = first; s != last; ++s) {
        table.blankRecord();
        table.replaceText(name, s->name);
        table.replaceText(desc, s->description);
        table.replaceInteger(size, static_cast<std::int64_t>(s->size));
        table.replaceText(date, dateText(*s));
        // Cut to the nine characters of the field: "1:2.3.4-5ubuntu1" is stored as "1:2.3.4-5".
        table.replaceText(version, s->version.substr(0, kVersionWidth));
        table.replaceText(type, settings.programType);
        table.replaceText(method, settings.method);
        if (dbase::Result r = table.append(); !r) return r;
    }
    return table.close();
}

// Opens the table anew by its path, so writeTable must have closed it first. The index is closed
// before the table it was built from.
dbase::Result writeIndex(const std::string& tablePath, const std::string& indexPath) {
    dbase::Table table;
    if (dbase::Result r = table.open(tablePath); !r) return r;
    dbase::Index index;
    if (dbase::Result r = index.create(indexPath, table, "NAME"); !r) return r;
    if (dbase::Result r = index.close(); !r) return r;
    return table.close();
}

struct Staged {
    std::string table, index;  // temporary paths
    std::string finalTable, finalIndex;
};

// The results of the removals are not looked at, because an entry may have no index file yet when
// its table failed.
void removeStaged(const std::vector<Staged>& staged) {
    for (const Staged& s : staged) {
        platform::removeHostFile(s.table);
        platform::removeHostFile(s.index);
    }
}

}  // namespace

std::int64_t recordsPerFileLimit() {
    // Seven fields make a header of 32 + 224 + 1 = 257 bytes. What is left of the 2 GB, less one
    // more byte, divided by 208 gives 10,324,439 records.
    const std::int64_t header = 32 + 32 * static_cast<std::int64_t>(fieldSpecs().size()) + 1;
    const std::int64_t byData = (kFileByteLimit - header - 1) / recordWidth();
    // An index entry takes the key and 8 bytes; a page of 512 bytes holds that many entries,
    // and the interior pages add less than a quarter of the leaves.
    const std::int64_t entry = (kNameWidth + 3) / 4 * 4 + 8;
    // A key of 100 bytes is already a multiple of four, so an entry takes 108 bytes and a page
    // holds 4 of them.
    const std::int64_t perPage = (512 - 4) / entry;
    // Interior pages of less than a quarter of the leaves mean that at least four fifths of all
    // pages are leaves: 3,355,442 of 4,194,303, which hold 13,421,768 entries. With the present
    // widths the data file is therefore the tighter limit.
    const std::int64_t byIndex = (kFileByteLimit / 512) * 4 / 5 * perPage;
    return std::min({byData, byIndex, kRecordLimit});
}

WriteResult writeSignatureFiles(std::vector<Signature> signatures, const WriteSettings& settings) {
    WriteResult result;
    // The stable sort keeps programs of the same name in the order in which they were collected,
    // so equal input gives equal files.
    std::stable_sort(signatures.begin(), signatures.end(),
                     [](const Signature& a, const Signature& b) { return a.name < b.name; });
    // A requested number can only lower the limit; zero or less means the limit itself.
    const std::int64_t perFile =
        settings.recordsPerFile > 0 ? std::min(settings.recordsPerFile, recordsPerFileLimit()) : recordsPerFileLimit();
    const std::int64_t total = static_cast<std::int64_t>(signatures.size());
    // Rounds up, so 25 signatures at 10 per file need 3 files. No signatures at all still give one
    // empty database.
    const std::int64_t files = std::max<std::int64_t>(1, (total + perFile - 1) / perFile);
    // Refused before anything is written, so the folder is left alone. It also keeps the file
    // numbers small enough for the int casts below.
    if (files > kLastDatabase) {
        result.error = std::to_string(total) + " signatures need " + std::to_string(files) +
                       " database files; the program search reads " + std::to_string(kLastDatabase);
        return result;
    }
    std::vector<Staged> staged;
    for (int number = 1; number <= files; ++number) {
        Staged s;
        s.finalTable = platform::joinHost(settings.folder, fileName(number, "DBF"));
        s.finalIndex = platform::joinHost(settings.folder, fileName(number, "NDX"));
        s.table = s.finalTable + ".NEW";
        s.index = s.finalIndex + ".NEW";
        // Noted before the writing starts, so that a failure in this very file also removes its
        // partial output.
        staged.push_back(s);
        // For 25 signatures at 10 per file, number 3 covers positions 20 up to but not including
        // 25.
        const std::int64_t from = (number - 1) * perFile;
        const std::int64_t to = std::min(total, from + perFile);
        dbase::Result r = writeTable(s.table, signatures.begin() + from, signatures.begin() + to, settings);
        if (r) r = writeIndex(s.table, s.index);
        if (!r) {
            removeStaged(staged);
            result.error = r.message();
            return result;
        }
    }
    for (const Staged& s : staged) {
        // Every file is complete before the first rename; each rename replaces one file whole.
        if (!platform::renameHostFile(s.index, s.finalIndex) || !platform::renameHostFile(s.table, s.finalTable)) {
            removeStaged(staged);
            result.error = "cannot rename into " + s.finalTable;
            return result;
        }
    }
    // Runs only after all renames have succeeded. With 3 files written, numbers 4 to 8 go, so that
    // no outdated programs stay in the search.
    for (int number = static_cast<int>(files) + 1; number <= kLastDatabase; ++number) {
        platform::removeHostFile(platform::joinHost(settings.folder, fileName(number, "DBF")));
        platform::removeHostFile(platform::joinHost(settings.folder, fileName(number, "NDX")));
    }
    result.files = static_cast<int>(files);
    return result;
}

}  // namespace qor::signatures

// Identification through the signature databases: one index seek per database, then the
// records of that name in index order, each judged by its method letters.
#include "core/messages.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "core/trace.h"
#include "programs/identification.h"
#include "programs/programs_state.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <optional>

namespace qor::programs {

namespace {

constexpr std::size_t kKeyLength = 15;
constexpr std::size_t kDescriptionLimit = 60;
constexpr std::size_t kTypeLimit = 5;
constexpr std::size_t kVersionLimit = 9;

struct RecordRef {
    std::size_t database = 0;
    std::int32_t record = 0;
};

// Fails moves on to the next record of the name, Matches ends the work in this database only, and
// Ignore ends the whole identification without a result.
enum class Verdict { Fails, Matches, Ignore };

// What one identification carries from database to database. The fallback is set once and then
// kept, while a match is overwritten by one from a later database. Several members are references,
// so the key and the candidate must outlive the search.
struct Search {
    Run& run;
    ProgramsState& programs;
    const Candidate& candidate;
    const std::string& key;  // the name padded to the key length
    const MethodSettings& settings;
    std::optional<RecordRef> fallback;  // the first record with N
    std::optional<RecordRef> match;     // of the last database that matched
    std::string method;                 // of the record last judged
};

void evaluating(Search& s, char letter, const std::string& what) {
    if (s.settings.traceLevel >= 2) core::traceFormatted(s.run, "  Evaluating %c - %s", letter, what.c_str());
}

// The global method applies when it overrides, when the database has no method field, or when the
// record's field is blank. A record's own letters are put in upper case because has() compares
// exactly.
std::string methodOf(const Search& s, const SignatureDatabase& db) {
    if (s.settings.override || db.fields.progMethod < 0) return s.settings.globalMethod;
    std::string own = core::trimEnd(db.table.fieldText(db.fields.progMethod));
    return own.empty() ? s.settings.globalMethod : core::upperCase(own);
}

// A field the database lacks counts as 0, so without SIZEVAR the size must agree to the byte.
std::int64_t numberOf(const dbase::Table& table, int field) {
    return field < 0 ? 0 : static_cast<std::int64_t>(std::llround(table.fieldReal(field)));
}

bool has(const std::string& method, char letter) { return method.find(letter) != std::string::npos; }

// Compares the dates as text of eight digits, 5 March 1994 being 19940305. A database without a
// DATE field gets a message and the test passes, whereas a missing SIZE or TIME field fails the
// record.
bool dateAgrees(Search& s, const SignatureDatabase& db) {
    if (db.fields.date < 0) {
        core::report(s.run, msg::ProgmethodFieldMissing, "DATE");
        return true;
    }
    char fileDate[16];
    std::snprintf(fileDate, sizeof fileDate, "%04d%02d%02d", s.candidate.year, s.candidate.month, s.candidate.day);
    const std::string recordDate = db.table.fieldText(db.fields.date);
    evaluating(s, 'D', "RD=" + recordDate + " FD=" + fileDate);
    return recordDate == fileDate;
}

// The size lies within SIZE plus or minus SIZEVAR bytes (with P: SIZEVAR percent of the
// file's size). Sizes are 64-bit; a difference larger than SIZE puts the lower bound at 0.
bool sizeAgrees(Search& s, const SignatureDatabase& db, bool percent) {
    if (db.fields.size < 0) {
        core::report(s.run, msg::ProgmethodFieldMissing, "SIZE");
        return false;
    }
    const std::uint64_t fileSize = s.candidate.size;
    const std::int64_t recordSize = numberOf(db.table, db.fields.size);
    // A negative SIZEVAR becomes 0 here; cast to unsigned as it stands, it would turn into a huge
    // allowance.
    const std::int64_t variance = std::max<std::int64_t>(numberOf(db.table, db.fields.sizeVar), 0);
    const std::uint64_t size = recordSize > 0 ? static_cast<std::uint64_t>(recordSize) : 0;
    const std::uint64_t allowed = static_cast<std::uint64_t>(variance);
    // With P, a file of 1000 bytes and a SIZEVAR of 5 give a difference of 50, so a SIZE of 980
    // accepts 930 to 1030. The division drops the fraction: 5 percent of 50 bytes is 2.
    const std::uint64_t difference = percent ? fileSize * allowed / 100 : allowed;
    const std::uint64_t low = size > difference ? size - difference : 0;
    const std::uint64_t high = size + difference;
    if (s.settings.traceLevel >= 2) {
        char text[160];
        std::snprintf(text, sizeof text, "FS=%" PRIu64 " MIN=%" PRIu64 " MAX=%" PRIu64 " VAR=%" PRIu64 " DIFF=%" PRIu64,
                      fileSize, low, high, allowed, difference);
        evaluating(s, 'S', text);
    }
    return low <= fileSize && fileSize <= high;
}

Verdict judge(Search& s, std::size_t database) {
    const SignatureDatabase& db = s.programs.databases[database];
    s.method = methodOf(s, db);
    const std::string& method = s.method;
    if (s.settings.traceLevel >= 1)
        core::traceFormatted(s.run, "Name:%s File:%d Method:%s Record:%lu", s.key.c_str(), static_cast<int>(database),
                             method.c_str(), static_cast<unsigned long>(db.table.recordNumber()));
    if (has(method, 'I')) {
        evaluating(s, 'I', "Skipping remainder - Ignore set");
        return Verdict::Ignore;
    }
    if (has(method, 'G')) {
        evaluating(s, 'G', "Skipping current");
        return Verdict::Fails;
    }
    // Saved before the date and size are tested, so a record that then fails them can still supply
    // the result.
    if (has(method, 'N') && !s.fallback) {
        evaluating(s, 'N', "Saving default");
        s.fallback = RecordRef{database, db.table.recordNumber()};
    }
    if (has(method, 'D') && !dateAgrees(s, db)) return Verdict::Fails;
    if (has(method, 'S') && !sizeAgrees(s, db, has(method, 'P'))) return Verdict::Fails;
    if (has(method, 'T') && db.fields.time < 0) {
        core::report(s.run, msg::ProgmethodFieldMissing, "TIME");
        return Verdict::Fails;
    }
    return Verdict::Matches;
}

bool sameName(const SignatureDatabase& db, const std::string& name) {
    return core::upperCase(core::trimEnd(db.table.fieldText(db.fields.name))) == name;
}

void indexSearchError(Run& run) { run.machine.console().err("Index search error\n"); }

// Walks the records of the name in one database. False when the identification must end
// (I, or an index fault).
bool searchDatabase(Search& s, std::size_t database, const std::string& key) {
    SignatureDatabase& db = s.programs.databases[database];
    dbase::Result r = dbase::seekRecord(db.index, db.table, key);
    // A name absent from this index is no fault: true lets the next database be tried.
    if (r.code() == dbase::ErrorCode::NotFound) return true;
    while (true) {
        if (!r) {
            indexSearchError(s.run);
            return false;
        }
        // The index keeps records of one name together, so the first other name ends the walk. The
        // comparison uses the name without the padding of the key.
        if (!sameName(db, s.candidate.name)) return true;
        switch (judge(s, database)) {
            case Verdict::Ignore: return false;
            // Only the position is kept, and the later databases are still searched: one of them
            // may replace this match, or drop it through a record with I.
            case Verdict::Matches: s.match = RecordRef{database, db.table.recordNumber()}; return true;
            case Verdict::Fails:
                if (s.settings.traceRecords)
                    core::traceFormatted(s.run, "Loaded %s record %ld", s.candidate.name.c_str(),
                                         static_cast<long>(db.table.recordNumber()));
                break;
        }
        r = dbase::nextRecord(db.index, db.table);
        if (r.code() == dbase::ErrorCode::EndOfFile) return true;
    }
}

// Goes back to the saved record, since the walk may have moved the table on after it was noted. If
// that fails, the result stays unmatched.
Identification resultOf(Search& s, const RecordRef& ref, bool withVersion) {
    Identification result;
    SignatureDatabase& db = s.programs.databases[ref.database];
    if (!db.table.goTo(ref.record)) {
        indexSearchError(s.run);
        return result;
    }
    const SignatureFields& f = db.fields;
    result.matched = true;
    result.description = fieldTextCut(db.table, f.desc, kDescriptionLimit);
    result.productNumber = f.prodNo < 0 ? 0 : db.table.fieldLong(f.prodNo);
    result.companyNumber = f.compNo < 0 ? 0 : db.table.fieldLong(f.compNo);
    result.programType = fieldTextCut(db.table, f.progType, kTypeLimit);
    if (withVersion) result.version = fieldTextCut(db.table, f.version, kVersionLimit);
    return result;
}

// A saved N record wins over a full match, even one found in another database, and its result
// carries no version.
Identification outcome(Search& s) {
    if (s.fallback) {
        if (s.settings.traceLevel >= 2)
            evaluating(s, 'N', "Retrieving first match, rec:" + std::to_string(s.fallback->record));
        return resultOf(s, *s.fallback, false);
    }
    if (s.match) {
        Identification result = resultOf(s, *s.match, true);
        evaluating(s, 'M', "Matched. Desc:" + result.description + ", Ver:" + result.version);
        return result;
    }
    return {};
}

}  // namespace

Identification identifyBySignature(Run& run, const Candidate& candidate) {
    // Must come before the Search is built, which refers to the method settings and copies the
    // global method from them.
    prepareMethod(run);
    ProgramsState& programs = state(run);
    std::string key = candidate.name;
    // Pads but never shortens: HELLO.EXE gets six blanks to reach 15, and a longer name stays
    // whole.
    key.resize(std::max(key.size(), kKeyLength), ' ');
    Search s{run, programs, candidate, key, programs.method, std::nullopt, std::nullopt, programs.method.globalMethod};
    Identification result;
    bool ended = false;
    for (std::size_t database = 0; database < programs.databases.size() && !ended; ++database)
        ended = !searchDatabase(s, database, key);
    if (!ended) result = outcome(s);
    if (s.settings.traceRecords)
        core::traceFormatted(run, "PROGIDENT2: %s (%s)  Method=%s", candidate.name.c_str(),
                             result.matched ? "Match!" : "No match", s.method.c_str());
    // Counted only here, once the outcome is known, so failed attempts do not use up PROGSLIMIT.
    if (result.matched) countIdentifiedProgram(run);
    return result;
}

}  // namespace qor::programs

#include "programs/signature_database.h"

#include "core/file_utils.h"
#include "core/messages.h"
#include "core/run.h"
#include "core/trace.h"
#include "output/data_file.h"
#include "output/dbase_message.h"
#include "programs/programs_state.h"

#include <array>

namespace qor::programs {

namespace {

namespace at {
// The positions this file's messages and traces name: numbers fixed once, so that a
// message stays the same when the code around it moves.
enum Position : int {
    OpenSignatureDatabase = 102,
};
}  // namespace at

constexpr int kLastDatabase = 8;

struct FieldSlot {
    const char* name;
    int SignatureFields::*ref;
    bool required;
};

// The fields of a signature record, looked up by name with case ignored.
constexpr std::array<FieldSlot, 11> kFieldSlots{{
    {"NAME", &SignatureFields::name, true},
    {"DESC", &SignatureFields::desc, true},
    {"SIZE", &SignatureFields::size, false},
    {"SIZEVAR", &SignatureFields::sizeVar, false},
    {"DATE", &SignatureFields::date, false},
    {"TIME", &SignatureFields::time, false},
    {"PROGMETHOD", &SignatureFields::progMethod, false},
    {"PRODNO", &SignatureFields::prodNo, false},
    {"COMPNO", &SignatureFields::compNo, false},
    {"PROGTYPE", &SignatureFields::progType, false},
    {"VERSION", &SignatureFields::version, false},
}};

std::string databasePath(const Run& run, int number) {
    return core::inputPath(run, "QORSW" + std::to_string(number) + ".DBF");
}

// The library's error number, and its own explanation of the fault as a plain line.
void reportProblem(Run& run, msg::Number message, const std::string& dosPath, const dbase::Result& result) {
    core::report(run, message, dosPath, std::to_string(result.number()));
    if (!result.message().empty()) core::showLine(run, result.message());
}

[[noreturn]] void endRun() { throw RunExit{1}; }

// An index whose key is not as wide as NAME cannot find a name.
dbase::Result checkIndexKey(const SignatureDatabase& db) {
    const int name = db.table.fieldByName("NAME");
    if (name >= 0 && db.index.keyLength() != db.table.field(name).width)
        return {dbase::ErrorCode::BadIndex, db.index.hostPath() + ": key length " +
                                                std::to_string(db.index.keyLength()) + " is not the width " +
                                                std::to_string(db.table.field(name).width) + " of NAME"};
    return {};
}

// Opens the index beside the file, or creates it on NAME. False after "Problem with index".
bool openIndex(Run& run, SignatureDatabase& db) {
    const std::string dosPath = core::replaceExtension(db.dosPath, "NDX");
    const auto host = run.machine.files().hostPath(dosPath);
    dbase::Result result;
    if (!host) {
        result = {dbase::ErrorCode::OpenFailed, dosPath + ": no such drive or directory"};
    } else if (core::pathProbe(run, dosPath) != ' ') {
        result = db.index.open(*host);
        if (result) result = checkIndexKey(db);
    } else {
        core::report(run, msg::CreatingIndex, dosPath);
        result = db.index.create(*host, db.table, "NAME");
    }
    if (result) return true;
    reportProblem(run, msg::IndexProblem, dosPath, host ? output::inDosTerms(result, *host, dosPath) : result);
    return false;
}

// Looks the fields up; false (after "Fields missing") when NAME or DESC is absent.
bool lookUpFields(Run& run, SignatureDatabase& db) {
    bool complete = true;
    for (const FieldSlot& slot : kFieldSlots) {
        db.fields.*slot.ref = db.table.fieldByName(slot.name);
        if (db.fields.*slot.ref >= 0) continue;
        if (core::debugLetter(run, 'B'))
            core::writeTraceLine(run, std::string("DBF_CHECKFR: Dbase field not found- ") + slot.name);
        if (!slot.required) continue;
        core::report(run, msg::FieldNotDefined, slot.name, db.dosPath);
        complete = false;
    }
    if (!complete) core::report(run, msg::FieldsMissing, "QORSW.DBF", "- Program search skipped");
    return complete;
}

enum class Opened { Absent, Usable, Skipped, IndexFailed };

Opened openDatabase(Run& run, int number, SignatureDatabase& db) {
    db.number = number;
    db.dosPath = databasePath(run, number);
    if (core::pathProbe(run, db.dosPath) == ' ') return Opened::Absent;
    if (dbase::Result r = output::openDataFile(run, db.dosPath, db.table, "files", at::OpenSignatureDatabase); !r) {
        reportProblem(run, msg::ProblemOpeningFile, db.dosPath, r);
        endRun();
    }
    if (!openIndex(run, db)) return Opened::IndexFailed;
    return lookUpFields(run, db) ? Opened::Usable : Opened::Skipped;
}

}  // namespace

bool loadSignatureDatabase(Run& run) {
    ProgramsState& s = state(run);
    releaseSignatureDatabase(run);
    for (int number = 1; number <= kLastDatabase; ++number) {
        SignatureDatabase db;
        switch (openDatabase(run, number, db)) {
            case Opened::Absent:
            case Opened::Skipped: continue;
            case Opened::IndexFailed: releaseSignatureDatabase(run); return false;
            case Opened::Usable: s.databases.push_back(std::move(db)); break;
        }
    }
    if (!s.databases.empty()) {
        s.form = Form::Signature;
        s.recordsAvailable += s.databases.back().table.recordCount();
        return true;
    }
    if (!loadProgramTable(run, s.table)) return true;  // nothing to compare: the search says so
    s.form = Form::Table;
    s.recordsAvailable = static_cast<std::int64_t>(s.table.entries.size());
    return true;
}

void releaseSignatureDatabase(Run& run) {
    ProgramsState& s = state(run);
    s.databases.clear();
    s.table.release();
    s.form = Form::None;
    s.recordsAvailable = 0;
}

}  // namespace qor::programs

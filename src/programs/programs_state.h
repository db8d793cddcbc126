// What the program search keeps for the run: the loaded databases, the identification
// settings fixed at first use, the extension list and the found programs of the PROGRAMS
// and FINDEXES commands.
#pragma once

#include "core/memory.h"
#include "programs/program_table.h"
#include "programs/signature_database.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qor {
struct Run;
}

namespace qor::programs {

enum class Form { None, Signature, Table };

struct MethodSettings {
    bool fixed = false;
    std::string globalMethod;   // at most 10 characters, upper case
    bool override = false;      // O: the global method for every record
    int traceLevel = 0;         // 2 with DEBUG 4, 1 with DEBUG 3
    bool traceRecords = false;  // DEBUG P: failing records and each file's outcome
};

// The parts of a found-program entry's item text that the report and the records use.
struct FoundEntry {
    std::string fullPath, description, size, date, time;
    std::string drive;               // "C:" when fullPath is a host path ("/usr/bin/systemctl")
    std::string hostPath, longName;  // the host file, for outputs that take host names
};

struct ProgramsState {
    explicit ProgramsState(Run& run) : table(run), found(run) {}

    Form form = Form::None;
    std::vector<SignatureDatabase> databases;  // in the order of their numbers
    ProgramTable table;
    std::int64_t recordsAvailable = 0;

    MethodSettings method;
    bool limitRead = false;
    std::int64_t limit = 30000;
    std::int64_t identified = 0;

    bool extensionsPrepared = false;
    bool unknownExtensions = false;  // UNKNOWNSW
    std::string extensionList;       // "*" or "#COM##EXE#"
    bool executables = false;        // host, default list: files with an execute bit too

    // Found-program entries of the PROGRAMS and FINDEXES commands, in the order added (under
    // STATUS they are status items). Kept as their parts, so that the report and the records
    // never read them back out of a text joined with whatever MASHCHAR chose.
    core::CountedVector<FoundEntry> found;

    // The options the per-file work reads, looked up once per search.
    bool noteConfigurationFiles = false;  // TEXTFILESCAN without NOTEXTFILES
    bool traceEntries = false;            // DEBUG Z
};

ProgramsState& state(Run& run);

}  // namespace qor::programs

// Program identification: whether a candidate file is a known program, by the method letters
// against the signature databases, or by name and size against the program table.
#pragma once

#include <cstdint>
#include <string>

namespace qor {
struct Run;
}

namespace qor::programs {

struct Candidate {
    std::string name;  // upper case
    std::uint64_t size = 0;
    int year = 1980, month = 1, day = 1;
    std::string time;  // "HH:MM"
};

struct Identification {
    bool matched = false;
    std::string description;
    std::int32_t productNumber = 0;
    std::int32_t companyNumber = 0;
    std::string programType;
    std::string version;
};

// The global method and trace level, fixed at the first call of the run.
void prepareMethod(Run& run);

Identification identifyBySignature(Run& run, const Candidate& candidate);
Identification identifyByTable(Run& run, const Candidate& candidate);

// Counts one identified program; past PROGSLIMIT the scan is told to stop.
void countIdentifiedProgram(Run& run);
// True once more programs than PROGSLIMIT were counted in this run.
bool progsLimitExceeded(const Run& run);

}  // namespace qor::programs

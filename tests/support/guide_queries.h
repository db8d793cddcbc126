// The example queries of the user guide's section "Collecting many machines", which the
// database tests run against real databases, and the two days of runs they are asked of.
#pragma once

#include "support/test_support.h"

#include <string>
#include <vector>

namespace qortest {

// The ```sql blocks of that section of docs/guide.md, in order.
std::vector<std::string> guideQueries();

// Two simulated machines, PC1 and PC2, that send their runs into one database. What differs
// between the databases is the output options of a run, how a query is read back (one row a
// line, fields separated by "|") and how SQL says "the run started on a given day".
class GuideMachines {
public:
    GuideMachines();
    virtual ~GuideMachines() = default;
    GuideMachines(const GuideMachines&) = delete;
    GuideMachines& operator=(const GuideMachines&) = delete;

    // One run on machine `pc` on the day given ("1993-03-01"), its C: drive with `freeBytes`
    // of 100 MB free.
    void run(const std::string& pc, const std::string& date, long freeBytes, std::vector<std::string> args);

    virtual std::string query(const std::string& sql) const = 0;
    // The SQL condition on r.start_time of a run made on `date`.
    virtual std::string startedOn(const std::string& date) const = 0;

    TempDir dir;

protected:
    // Appended to a run's command and arguments.
    virtual std::vector<std::string> outputOptions() const = 0;
    // Drives of the machine profile beyond C: (a line of [drives] each).
    virtual std::string otherDrives() const { return ""; }
};

// Fills the database of `machines` with two days of disk space, file search and status runs
// and checks what the guide's three queries answer: the machine short of space on C:, the
// machine where EDIT.COM is found, and every record of each machine's latest status run.
void checkGuideQueries(GuideMachines& machines);

}  // namespace qortest

/*
 * Checks the SQL examples of the user guide by running them against a database filled with
 * simulated runs. The queries are cut out of the guide's Markdown, and each run rewrites a small
 * machine profile before it starts the program. A subclass supplies the output options, the query
 * call and the day condition, so one sequence of runs serves different databases.
 */
#include "support/guide_queries.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace qortest {

namespace {

namespace fs = std::filesystem;

// Goes up two folders from the fixtures: /src/tests/fixtures gives /src/docs/guide.md, and the
// default gives docs/guide.md under the current directory. A trailing slash would count as one of
// the two steps.
fs::path guide() {
    const char* fixtures = std::getenv("QOR_FIXTURES");
    return fs::path(fixtures ? fixtures : "tests/fixtures").parent_path().parent_path() / "docs" / "guide.md";
}

}  // namespace

std::vector<std::string> guideQueries() {
    std::istringstream in(readFile(guide()));
    std::vector<std::string> queries;
    bool inSection = false, inBlock = false;
    for (std::string line; std::getline(in, line);) {
        // Each "## " heading decides anew, while a "### " heading does not match and so stays
        // within its section.
        if (line.rfind("## ", 0) == 0) inSection = line.find("Collecting many machines") != std::string::npos;
        if (!inSection) continue;
        if (line == "```sql") {
            inBlock = true;
            queries.emplace_back();
        } else if (inBlock && line == "```") {
            inBlock = false;
        } else if (inBlock) {
            queries.back() += line + "\n";
        }
    }
    return queries;
}

GuideMachines::GuideMachines() {
    for (const char* pc : {"PC1", "PC2"}) fs::create_directories(dir / pc / "DOS");
    writeFile(dir / "PC1" / "DOS" / "EDIT.COM", "edit");
}

void GuideMachines::run(const std::string& pc, const std::string& date, long freeBytes, std::vector<std::string> args) {
    const fs::path profile = dir / (pc + ".ini");
    writeFile(profile, "[machine]\nbase = bare\n[clock]\ndate = " + date +
                           "\ntime = 07:30:00\n"
                           "[dos]\nversion = 6.20\ncurrent = C:\\\nmachine_name = " +
                           pc +
                           "\n"
                           "[drives]\nC = " +
                           pc + ", total=104857600, free=" + std::to_string(freeBytes) + "\n" + otherDrives());
    RunOptions options;
    options.env["QORMACHINE"] = profile.string();
    options.cwd = dir / pc;
    for (const std::string& option : outputOptions()) args.push_back(option);
    const auto result = runQor(args, options);
    // A failed ASSERT leaves only this function; the caller goes on with its next run.
    ASSERT_EQ(result.exitCode, 0) << pc << " " << args.front() << "\n" << result.err;
}

void checkGuideQueries(GuideMachines& m) {
    const auto queries = guideQueries();
    ASSERT_EQ(queries.size(), 3u);
    constexpr long Plenty = 52428800, Little = 5242880;  // 50% and 5% of 100 MB
    // The two machines change places between the days, so a query that looked at older runs would
    // also report PC2, which was short of space on the first day only.
    m.run("PC1", "1993-03-01", Plenty, {"DISKSPACE"});
    m.run("PC1", "1993-03-02", Little, {"DISKSPACE"});
    m.run("PC2", "1993-03-01", Little, {"DISKSPACE"});
    m.run("PC2", "1993-03-02", Plenty, {"DISKSPACE"});
    for (const char* pc : {"PC1", "PC2"}) m.run(pc, "1993-03-02", Plenty, {"WHERE", "EDIT.COM"});
    m.run("PC1", "1993-03-01", Plenty, {"STATUS", "/NOHW"});
    m.run("PC1", "1993-03-02", Plenty, {"STATUS", "/NOHW"});
    m.run("PC2", "1993-03-02", Plenty, {"STATUS", "/NOHW"});

    EXPECT_EQ(m.query(queries[0]), "PC1|5|5242880\n");
    EXPECT_EQ(m.query(queries[1]), "PC1\n");
    // The latest status: every record of PC1's second run and of PC2's one run, nothing else.
    const std::string latest = m.query(queries[2]);
    // Counting by day works because each machine has just one status run on 1993-03-02; PC1's
    // earlier one must not show up.
    const std::string expected =
        m.query("SELECT r.host || '|' || count(*) FROM status s JOIN runs r ON r.run_id = s.run_id WHERE " +
                m.startedOn("1993-03-02") + " GROUP BY r.host ORDER BY r.host;");
    std::istringstream rows(latest);
    std::map<std::string, int> perHost;
    for (std::string row; std::getline(rows, row);) {
        EXPECT_NE(row.find("|1993-03-02 07:30:00|"), std::string::npos) << row;
        perHost[row.substr(0, row.find('|'))]++;
    }
    std::string counted;
    // The map sorts by host, which gives the same order as the ORDER BY above.
    for (const auto& [host, n] : perHost) counted += host + "|" + std::to_string(n) + "\n";
    EXPECT_EQ(counted, expected);
    // Without this, two empty results would compare as equal.
    EXPECT_EQ(perHost.size(), 2u);
}

}  // namespace qortest

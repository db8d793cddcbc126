#include "support/guide_queries.h"

#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace qortest {

namespace {

std::filesystem::path guide() {
    const char* fixtures = std::getenv("QOR_FIXTURES");
    return std::filesystem::path(fixtures ? fixtures : "tests/fixtures").parent_path().parent_path() / "docs" /
           "guide.md";
}

}  // namespace

std::vector<std::string> guideQueries() {
    std::istringstream in(readFile(guide()));
    std::vector<std::string> queries;
    bool inSection = false, inBlock = false;
    for (std::string line; std::getline(in, line);) {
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

}  // namespace qortest

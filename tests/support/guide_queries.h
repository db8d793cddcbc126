// The example queries of the user guide's section "Collecting many machines", which the
// database tests run against real databases.
#pragma once

#include <string>
#include <vector>

namespace qortest {

// The ```sql blocks of that section of docs/guide.md, in order.
std::vector<std::string> guideQueries();

}  // namespace qortest

// One run of qor-signatures: read the installed packages, collect their programs, write the
// signature database.
#pragma once

#include "signatures/tool_options.h"

#include <cstddef>
#include <string>

namespace qor::signatures {

struct ToolRun {
    int exitCode = 0;
    std::string summary;  // for standard output
    std::string error;    // for standard error
};

ToolRun runSignatureTool(const ToolOptions& options);

}  // namespace qor::signatures

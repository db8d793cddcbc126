// The command line of qor-signatures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qor::signatures {

struct ToolOptions {
    std::string root;                          // put before every listed path ("" for /)
    std::string adminDirectory;                // dpkg's admin folder
    std::string outputDirectory = "/var/lib/qor";
    std::string method = "S";
    std::int64_t recordsPerFile = 0;
    bool quiet = false;
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    std::optional<ToolOptions> options;  // none: `error` says what is wrong
    std::string error;
};

ParsedOptions parseToolOptions(const std::vector<std::string>& arguments);

extern const char* const kToolUsage;

}  // namespace qor::signatures

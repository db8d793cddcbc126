// The command line of qor-signatures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qor::signatures {

// Where the packages come from: dpkg's admin folder, rpm's database, or whichever this host
// has (dpkg when its status file exists, else rpm).
enum class PackageSource { Automatic, Dpkg, Rpm };

struct ToolOptions {
    PackageSource source = PackageSource::Automatic;
    std::string root;            // put before every listed path ("" for /)
    std::string adminDirectory;  // dpkg's admin folder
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

// The installed packages of an rpm host, as `rpm -qa` tells them through a query format: one
// "P" line per package (name, [epoch:]version-release, summary) followed by one "F" line per
// file it installed.
#pragma once

#include "signatures/installed_package.h"

#include <string>
#include <vector>

namespace qor::signatures {

struct RpmRead {
    std::vector<InstalledPackage> packages;
    std::string error;  // set when rpm cannot be run
};

// `root` non-empty: rpm --root ROOT (the database of a system image).
RpmRead readRpmDatabase(const std::string& root);

// The packages of the query's output.
std::vector<InstalledPackage> parseRpmQuery(const std::string& text);

extern const char* const kRpmQueryFormat;

}  // namespace qor::signatures

// What one scan carries from specification to walk: the request, the walk mode, and the
// selection of the specification being searched.
#pragma once

#include "inventory/file_selection.h"
#include "inventory/scanner.h"

#include <string>

namespace qor::inventory {

struct ScanContext {
    const ScanRequest& request;
    WalkMode mode;
    Selection selection;
    std::string server;  // SERVERS: the server being walked
};

// Walks one drive (or share) from the directory of `searchSpec` ("C:\DIR\*.*"). False when
// its drive is not valid.
bool walkDrive(Run& run, ScanContext& context, const std::string& searchSpec);

}  // namespace qor::inventory

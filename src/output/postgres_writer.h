// The PostgreSQL writer: a run's records go to a database as one transaction at the close,
// after the runs the spool folder kept while the server was away; when the server cannot be
// reached, the run itself goes to the spool folder.
#pragma once

#include <optional>
#include <string>

namespace qor {
struct Run;
}

namespace qor::output {

// The spool folder of this run: SPOOLDIR (a host path when it begins with "/", else a DOS
// path), else the host's default (the state folder's "spool"), else C:\QOR\SPOOL. `shown` is
// how messages name it. None when its drive or a folder on the way cannot be had.
struct SpoolPlace {
    std::string host;
    std::string shown;
};
std::optional<SpoolPlace> spoolPlace(Run& run);

}  // namespace qor::output

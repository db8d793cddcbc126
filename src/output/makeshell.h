// Empty dBASE shells of a dataset kind, for MAKESHELL PROGRAMS and MAKESHELL MCA.
#pragma once

#include "core/dataset_kind.h"

namespace qor {
struct Run;
}

namespace qor::output {

// Resets the field definitions, sets the current dataset kind to `kind` and the output type
// to dBASE, defines the kind's fields and opens the output file. False when the open failed
// (the reason has been reported). The run flow finishes the last shell like any output.
bool makeShell(Run& run, core::DatasetKind kind);

}  // namespace qor::output

// Option codes: the number by which the program refers to each option of the table.
#pragma once

namespace qor::opt {

// One constant per row of core/options.def, named for the option.
enum Code : int {
#define QOR_OPTION(constant, name, abbreviation, code, flags, kind, smallest, largest, meaning) constant = (code),
#include "core/options.def"
#undef QOR_OPTION
};

}  // namespace qor::opt

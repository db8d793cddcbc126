// The record-writing interface: capture code fills the current record of the run's one
// output dataset position by position and hands it over; the writers do the rest.
#pragma once

#include <cstdint>
#include <string_view>

namespace qor { struct Run; }

namespace qor::output {

bool openbasedata(Run& run);  // field list of the current kind, then the output file
bool addbasefield(Run& run, std::string_view name, char type, int width, int decimals);
bool addbasekind(Run& run, int kind);
bool addbasedata(Run& run, int position, std::string_view text);      // C and D fields
bool addbasedata(Run& run, int position, std::int64_t number);        // N fields
bool addbasetyped(Run& run, char type, int position, std::string_view text, std::int64_t number);
bool writebaserec(Run& run);
bool closebasedata(Run& run);

}  // namespace qor::output

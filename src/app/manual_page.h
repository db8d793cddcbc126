// The manual page's lists of commands, STATUS request types and options, made from the
// command, request type and option tables.
// docs/qor.1 holds them between ".\" BEGIN GENERATED <LIST>" and ".\" END GENERATED <LIST>"
// lines; the rest of the page is written by hand.
#pragma once

#include <string>

namespace qor::app {

std::string manualCommandList();     // roff, one tagged paragraph per command
std::string manualOptionList();      // roff, one tagged paragraph per option, in table order
std::string manualStatusTypeList();  // roff, one tagged paragraph per STATUS request type

// The page with the lists replaced by what the tables make now. A page without the marker
// lines comes back unchanged.
std::string withGeneratedLists(const std::string& page);

}  // namespace qor::app

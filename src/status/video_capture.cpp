// VID: the active and inactive display combination.
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "status/captures.h"
#include "status/status_items.h"

#include <string>

namespace qor::status {

namespace {

struct DisplayName {
    int code;
    const char* name;
};

// Codes 3 and 9 have no row, so displayName gives them its fallback.
const DisplayName kDisplays[] = {
    {0, "No Display"},
    {1, "MDA with 5151 Monitor"},
    {2, "CGA with 5151 Monitor"},
    {4, "EGA with 5153 or 5154 Monitor"},
    {5, "EGA with 5151 Monitor"},
    {6, "PGA with 5175 Monitor"},
    {7, "VGA with Analog Monochrome Monitor"},
    {8, "VGA with Analog Color Monitor"},
    {10, "MCGA with Digital Color Monitor"},
    {11, "MCGA with Analog Monochrome Monitor"},
    {12, "MCGA with Analog Color Monitor"},
};

// Starts from "Reserved" and replaces it when a row matches: code 8 gives the analog color VGA
// text, code 9 stays "Reserved". UPPERTEXT then applies to the fallback as well.
std::string displayName(Run& run, int code) {
    std::string name = "Reserved";
    for (const DisplayName& row : kDisplays)
        if (row.code == code) name = row.name;
    return core::optionGiven(run, opt::UPPERTEXT) ? core::upperCase(name) : name;
}

}  // namespace

bool captureVideo(Run& run) {
    auto combination = run.machine.bios().displayCombination();
    // Without a combination from the BIOS no item is added, yet the capture still returns true.
    if (!combination) return true;
    // Active goes before inactive because items are kept in capture order.
    addTextItem(run, item::ActiveVideoSubsystem, displayName(run, combination->active));
    addTextItem(run, item::InactiveVideoSubsystem, displayName(run, combination->inactive));
    return true;
}

}  // namespace qor::status

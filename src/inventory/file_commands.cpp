/*
 * Turns the file commands into scans of the run's specifications. Some commands first rewrite the
 * specifications, set an option or set a state flag; then they share one path that builds the
 * request, scans and releases the directory queue. The structure size report only prints fixed
 * text.
 */
#include "inventory/file_commands.h"

#include "core/file_utils.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/screen_output.h"
#include "inventory/inventory_state.h"
#include "inventory/listing_screen.h"
#include "inventory/scanner.h"

#include <string>

namespace qor::inventory {
namespace {

constexpr const char* EveryBackup = "*:\\*.BAK";

void hideDirectories(Run& run) { core::setOption(run, opt::NOSHOWDIR); }

}  // namespace

bool filesCommand(Run& run) {
    ScanRequest request;
    request.kind = CommandKind::Files;
    request.totext = core::optionGiven(run, opt::TOTEXT);
    scan(run, request);
    releaseDirectoryQueue(run);
    return true;
}

bool whereCommand(Run& run) {
    // Empty entries stay empty; C:\DOS\EDIT.COM becomes *:\EDIT.COM.
    for (std::string& spec : run.fileSpecs)
        if (!spec.empty()) spec = "*:\\" + core::pathPart(spec, core::pathpart::NameAndExtension, 255);
    hideDirectories(run);
    return filesCommand(run);
}

bool baksCommand(Run& run) {
    for (std::string& spec : run.fileSpecs) spec.clear();
    // Needs at least one slot in fileSpecs; the loop above has emptied the others.
    run.fileSpecs[0] = EveryBackup;
    hideDirectories(run);
    return filesCommand(run);
}

bool destroyCommand(Run& run) { return filesCommand(run); }

bool analDiskCommand(Run& run) {
    InventoryState& st = state(run);
    st.suppressListing = true;
    // Clears the flag even when the scan throws, so a later listing in the same run is not
    // silenced.
    struct Restore {
        bool& flag;
        ~Restore() { flag = false; }
    } restore{st.suppressListing};
    return filesCommand(run);
}

bool showSizesCommand(Run& run) {
    core::reportHeader(run, "DATA STRUCTURE SIZES");
    writeOut(run, std::string(79, '-'));
    newlines(run, 1);
    writeOut(run, "Total of all sizes  = 0");
    newlines(run, 1);
    return true;
}

}  // namespace qor::inventory

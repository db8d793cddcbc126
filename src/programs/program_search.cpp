/*
 * Runs one program search in a fixed order: the databases are loaded, the options read, every file
 * found by the walk is handed to handleFoundFile, and then the steps asked for report the found
 * entries and release what was loaded.
 */
#include "programs/program_search.h"

#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "inventory/scanner.h"
#include "programs/extension_list.h"
#include "programs/program_report.h"
#include "programs/programs_state.h"

namespace qor::programs {

void stopScan(Run& run) { inventory::requestStop(run); }

void runProgramSearch(Run& run, SearchSteps steps) {
    if (!loadSignatureDatabase(run)) return;
    ProgramsState& s = state(run);
    // FINDEXTS lets the walk go on even without a single record to compare.
    if (s.recordsAvailable == 0 && !core::optionGiven(run, opt::FINDEXTS)) {
        core::report(run, msg::NoProgramsToSearch);
        releaseSignatureDatabase(run);
        return;
    }
    if (core::optionGiven(run, opt::FINDEXTS) || core::optionGiven(run, opt::UNKNOWNSW)) prepareExtensionList(run);
    prepareFileHandling(run);
    inventory::ScanRequest request;
    request.kind = inventory::CommandKind::Programs;
    request.onFile = [](Run& r, const inventory::FoundFile& file) { handleFoundFile(r, ScanKind::Programs, file); };
    inventory::scan(run, request);
    if (steps.report) writeProgramReport(run);
    // Comes after the report, which still reads the found entries cleared here.
    if (steps.release) {
        inventory::releaseDirectoryQueue(run);
        releaseSignatureDatabase(run);
        s.found.clear();
    }
}

}  // namespace qor::programs

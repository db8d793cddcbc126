#include "programs/programs_command.h"

#include "core/option_table.h"
#include "core/run.h"
#include "inventory/scanner.h"
#include "programs/extension_list.h"
#include "programs/program_report.h"
#include "programs/program_search.h"
#include "programs/programs_state.h"

namespace qor::programs {

bool programsCommand(Run& run) {
    state(run).found.clear();
    runProgramSearch(run, {.report = true, .release = true});
    return true;
}

bool findExesCommand(Run& run) {
    state(run).found.clear();
    prepareExtensionList(run);
    prepareFileHandling(run);
    inventory::ScanRequest request;
    request.kind = inventory::CommandKind::FindExes;
    request.onFile = [](Run& r, const inventory::FoundFile& file) {
        handleFoundFile(r, ScanKind::FindExtensions, file);
    };
    inventory::scan(run, request);
    writeProgramReport(run);
    inventory::releaseDirectoryQueue(run);
    state(run).found.clear();
    return true;
}

bool captureProgramSearch(Run& run) {
    if (core::optionGiven(run, opt::QUICKSTATUS) || core::optionGiven(run, opt::NOPROGRAMS)) return true;
    if (core::optionGiven(run, opt::PROGINFO) && !run.output.isOpen()) core::unsetOption(run, opt::PROGINFO);
    // STATUS keeps its request type words in the file specification list; the search walks
    // every file of the selected drives, as it does for STATUS without arguments.
    const auto typeWords = run.fileSpecs;
    run.fileSpecs = {};
    runProgramSearch(run, {.report = false, .release = false});
    run.fileSpecs = typeWords;
    return true;
}

}  // namespace qor::programs

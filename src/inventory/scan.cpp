// The scan: every file specification of the command, on every drive it names, each drive
// walked from the specification's directory.
#include "core/break_handler.h"
#include "core/file_utils.h"
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "inventory/bound_sources.h"
#include "inventory/file_listing.h"
#include "inventory/file_pattern.h"
#include "inventory/file_spec.h"
#include "inventory/inventory_state.h"
#include "inventory/scan_context.h"

#include <cctype>
#include <string>
#include <vector>

namespace qor::inventory {
namespace {

bool given(const Run& run, int code) { return core::optionGiven(run, code); }

// While a scan runs, a user break also raises the scan's break flag, so that the walk stops
// once the run's own break handler has let the run go on.
class BreakWatch {
public:
    explicit BreakWatch(Run& run) : run_(run), active_(!given(run, opt::NOSIG)) {
        if (!active_) return;
        run_.machine.console().installBreakHandler([&run] {
            if (core::breakAction(run) != core::BreakAction::Ignore) state(run).breakFlag = true;
            core::onUserBreak(run);
        });
    }
    ~BreakWatch() {
        if (active_) run_.machine.console().installBreakHandler([&run = run_] { core::onUserBreak(run); });
    }
    BreakWatch(const BreakWatch&) = delete;
    BreakWatch& operator=(const BreakWatch&) = delete;

private:
    Run& run_;
    bool active_;
};

std::vector<std::string> fileSpecifications(const Run& run) {
    std::vector<std::string> specs;
    for (const std::string& spec : run.fileSpecs)
        if (!spec.empty()) specs.push_back(spec);
    return specs;
}

WalkMode walkModeOf(const Run& run, CommandKind kind) {
    if (given(run, opt::MOVEME)) return WalkMode::Move;
    return kind == CommandKind::Files ? WalkMode::Listing : WalkMode::Identification;
}

// The directory a start path names: empty is the root; a relative one lies below the drive's
// current directory.
std::string absoluteDirectory(Run& run, char drive, const std::string& directory) {
    if (directory.empty()) return "\\";
    if (directory[0] == '\\' || directory[0] == '/') return directory;
    std::string current = run.machine.files().currentDirectory(drive);
    if (current.empty() || current.back() != '\\') current += '\\';
    return current + directory;
}

class SpecScan {
public:
    SpecScan(Run& run, ScanContext& context, const DriveList& drives) : run_(run), context_(context), drives_(drives) {}

    // One specification; `serverLetters` are the drives of the server being walked.
    void run(std::string spec, const std::string& serverLetters) {
        if (!given(run_, opt::CASESENSITIVE)) spec = core::upperCase(spec);
        const bool servers = !context_.server.empty();
        SpecParts parts;
        std::string letters;
        if (!servers && spec == "*") {
            letters = drives_.letters;
            parts.directory = "\\";
        } else if (!servers && spec.size() == 1 && std::isalpha(static_cast<unsigned char>(spec[0]))) {
            if (given(run_, opt::COLON)) {
                parts.name = spec;
            } else {
                parts.drive = spec + ":";
                parts.directory = "\\";
            }
        } else if (servers && spec == "*") {
            parts.directory = "\\";  // every file of each share, from its root
        } else {
            parts = splitSpec(spec);
            if (given(run_, opt::ENTIREDISK)) parts.directory = "\\";
        }
        if (servers) {
            letters = serverLetters;
        } else if (letters.empty()) {
            letters = drivesToSearch(parts);
        }
        if (parts.name.empty()) {
            parts.name = "*";
            if (parts.extension.empty()) parts.extension = ".*";
        }
        for (char d : letters) drive(d, parts);
    }

    int lettersTried() const { return tried_; }

private:
    std::string drivesToSearch(const SpecParts& parts) {
        if (parts.drive == "*:" || (!parts.name.empty() && parts.drive.empty())) return drives_.letters;
        if (parts.drive.empty()) return std::string(1, run_.machine.files().currentDrive());
        return std::string(1, parts.drive[0]);
    }

    std::string startPath(char d, const SpecParts& parts) {
        if (context_.server.empty()) return std::string(1, d) + ":" + absoluteDirectory(run_, d, parts.directory);
        std::string directory = parts.directory;
        if (directory.empty() || directory[0] != '\\') directory = "\\" + directory;
        return "\\\\" + context_.server + "\\" + d + "$" + directory;
    }

    void drive(char d, const SpecParts& parts) {
        ++tried_;
        if (context_.server.empty() && run_.machine.files().isRemovable(d).value_or(false)) return;
        std::string start = startPath(d, parts);
        NameTest test;
        test.pattern = parts.name + parts.extension;
        test.wildcard = hasWildcard(test.pattern) || given(run_, opt::DOSEARCH);
        if (!test.wildcard && core::pathProbe(run_, start + test.pattern) == 'D') {
            start += test.pattern + "\\";
            test.pattern = "*.*";
            test.wildcard = true;
        }
        if (test.wildcard) test.wild = splitWildcard(expandPattern(test.pattern));
        const Selection saved = context_.selection;
        context_.selection.name = test;
        walkDrive(run_, context_, core::upperCase(start + "*.*"));
        context_.selection = saved;
    }

    Run& run_;
    ScanContext& context_;
    const DriveList& drives_;
    int tried_ = 0;
};

// The directory queue's counters join the grand totals as the queue is released.
void endQueue(Run& run) {
    InventoryState& st = state(run);
    st.grand.directories += st.drive.directories;
    st.grand.files += st.drive.files;
    st.grand.bytes += st.drive.bytes;
    releaseDirectoryQueue(run);
}

}  // namespace

bool scan(Run& run, const ScanRequest& request) {
    if (!(given(run, opt::NOMSG) && core::containsLetter(core::optionValue(run, opt::NOMSG), 'S')))
        core::showLine(run, "Starting file scan...");
    InventoryState& st = state(run);
    st.aborted = false;
    if (run.output.isOpen() && !given(run, opt::SHOWDIR)) core::setOption(run, opt::NOSHOWDIR);
    std::optional<SizeFilter> size = readSizeFilter(run);
    if (!size) return false;
    std::vector<std::string> specs = fileSpecifications(run);
    const bool listWasEmpty = specs.empty();
    if (listWasEmpty) {
        if (given(run, opt::NOFILESDEFAULT) || run.commandWord == "DESTROY") {
            core::report(run, msg::NoFilesForOperation);
            return false;
        }
        specs.push_back("*");
    }
    st.grand = {};
    ScanContext context{request, walkModeOf(run, request.kind), {}, {}};
    context.selection.size = *size;
    context.selection.attributes = readAttributeSelection(run);
    context.selection.entireDisk = given(run, opt::ENTIREDISK);
    context.selection.fastProgram = given(run, opt::FASTPROG);
    BreakWatch watch(run);
    const DriveList drives = buildDriveList(run);
    int tried = 0;
    auto scanAll = [&](const std::string& letters) {
        SpecScan one(run, context, drives);
        for (const std::string& spec : specs) one.run(spec, letters);
        tried += one.lettersTried();
    };
    if (given(run, opt::SERVERS)) {
        const auto source = boundSources(run).servers;
        const std::vector<ServerDisks> servers = source ? source(run) : std::vector<ServerDisks>{};
        for (const ServerDisks& server : servers) {
            if (server.letters.empty()) break;
            context.server = server.server;
            scanAll(server.letters);
            endQueue(run);  // each server's shares count from its first share
        }
    } else {
        scanAll({});
        endQueue(run);
    }
    if (tried > 1 && !run.output.isOpen() && given(run, opt::TOTALS))
        summaryLine(run, "Complete", st.grand, true, 0, 3);
    return true;
}

void releaseDirectoryQueue(Run& run) {
    InventoryState& st = state(run);
    st.queue.clear();
    st.queueCreated = false;
}

}  // namespace qor::inventory

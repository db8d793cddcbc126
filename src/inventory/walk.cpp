// The walk of one drive: breadth first through a queue of small directory nodes, one find
// first / find next pass per directory, each entry selected or dropped as it comes.
#include "core/messages.h"
#include "core/option_table.h"
#include "core/progress_display.h"
#include "core/run.h"
#include "core/screen_output.h"
#include "core/text_utils.h"
#include "core/trace.h"
#include "inventory/file_listing.h"
#include "inventory/inventory_state.h"
#include "inventory/listing_screen.h"
#include "inventory/scan_context.h"
#include "output/record_host_file.h"

#include <optional>
#include <string>
#include <vector>

namespace qor::inventory {
namespace {

namespace attr = platform::attr;

constexpr int DosNoMoreFiles = 18;
constexpr int DosPathNotFound = 3;
const std::string ProgressClear = "\r" + std::string(68, ' ') + "\r";

bool given(const Run& run, int code) { return core::optionGiven(run, code); }

bool quietScan(const Run& run) {
    return given(run, opt::NOMSG) && core::containsLetter(core::optionValue(run, opt::NOMSG), 'S');
}

// What a walk decides once, before its first entry: the options it reads for every entry
// would otherwise be looked up again for each.
struct WalkSettings {
    core::DosCallTracing tracing;
    bool progress = false;  // the progress line (not BATCH, not NOMSG S)
    platform::ConsoleStream progressStream = platform::ConsoleStream::Error;
    // The progress line is drawn at most a few times a second: the records go to a file and
    // the walk itself puts nothing else on the screen from one folder to the next (no
    // listing, rule line, trace, DEBUG3 name or file handler of its own).
    bool pacedProgress = false;
    bool totalsRule = false;  // TOTALS with TOTEXT: a rule above each progress line
    bool noDescend = false;
    bool listDirectories = false;  // listing mode without NOSHOWDIR: directory lines
    bool longNames = false;        // host folders: the long name is matched too
    // Entries are stat'ed only when the walk needs their facts: not while every call is
    // traced, nor when the search attributes would leave some entries out (then each entry
    // is described as find next describes it).
    bool factsOnDemand = false;
};

WalkSettings settingsOf(Run& run, const ScanContext& context, std::uint8_t mask) {
    WalkSettings s;
    s.tracing = core::dosCallTracing(run);
    s.progress = !given(run, opt::BATCH) && !quietScan(run);
    if (s.progress) {
        s.progressStream = progressStream(run);
        s.progress = core::progressDrawn(run, s.progressStream);  // a log file gets no redraws
    }
    s.totalsRule = given(run, opt::TOTALS) && given(run, opt::TOTEXT);
    s.noDescend = given(run, opt::NODESCEND);
    s.listDirectories = context.mode == WalkMode::Listing && !given(run, opt::NOSHOWDIR);
    s.longNames = run.machine.files().longNames();
    constexpr std::uint8_t everyEntry = platform::attr::Hidden | platform::attr::System;
    s.factsOnDemand = !s.tracing.any() && (mask & everyEntry) == everyEntry;
    s.pacedProgress = s.progress && context.mode == WalkMode::Listing && run.output.isOpen() && !s.totalsRule &&
                      !s.tracing.any() && !given(run, opt::DEBUG3) && !context.request.onFile;
    return s;
}

// The drive of a search specification, or 0 for a network path.
char driveOf(const std::string& spec) { return spec.size() >= 2 && spec[1] == ':' ? spec[0] : '\0'; }

// The directory node a search specification starts from.
DirectoryNode startNode(const std::string& spec, const ScanContext& context) {
    DirectoryNode node;
    std::string directory = spec.substr(0, spec.rfind('\\') + 1);
    if (!context.server.empty()) {
        // \\SERVER\C$\DIR\: the drive is the share's letter, the path what follows the share.
        std::size_t share = directory.find('\\', 2);
        node.server = context.server;
        node.drive = share + 1 < directory.size() ? directory[share + 1] : ' ';
        std::size_t rest = directory.find('\\', share + 1);
        directory = rest == std::string::npos ? "\\" : directory.substr(rest);
    } else {
        node.drive = driveOf(spec);
        if (node.drive) directory = directory.substr(2);
    }
    if (!directory.empty()) directory.pop_back();  // the trailing backslash
    node.path = directory.empty() ? "\\" : directory;
    return node;
}

// The error number shown when a folder cannot be entered.

class DriveWalk {
public:
    DriveWalk(Run& run, ScanContext& context)
        : run_(run), context_(context), st_(state(run)), listing_(context.mode == WalkMode::Listing) {}

    bool run(const std::string& searchSpec) {
        st_.breakFlag = false;
        const char drive = driveOf(searchSpec);
        if (drive && !run_.machine.files().freeSpace(drive)) return false;
        mask_ = context_.selection.attributes.searchMask();
        settings_ = settingsOf(run_, context_, mask_);
        if (settings_.pacedProgress) paced_.emplace(run_, settings_.progressStream);
        if (!st_.queueCreated) {
            st_.queueCreated = true;
            st_.drive = {};
        }
        st_.queue.clear();
        DirectoryNode start = startNode(searchSpec, context_);
        start.folder = run_.machine.files().walkStart(searchSpec);
        startPath_ = start.path;
        st_.queue.push_back(std::move(start));
        std::string spec = searchSpec;
        for (bool first = true; !st_.queue.empty(); first = false) {
            DirectoryNode node = std::move(st_.queue.front());
            st_.queue.pop_front();
            if (!first) {
                node.path = pathOf(node);
                spec = node.directoryText() + "*.*";
            }
            if (st_.breakFlag) {
                abortScan();
                break;
            }
            if (!readDirectory(node, spec)) break;
            if (settings_.noDescend) return true;
        }
        finishDrive();
        return true;
    }

private:
    // The DOS path of a queued folder: the start folder's path and the names below it.
    std::string pathOf(const DirectoryNode& node) const {
        const std::string below = platform::dosPathBelowStart(node.folder);
        return startPath_.size() > 1 ? startPath_ + below : below;
    }

    void abortScan() {
        settleProgress();
        st_.aborted = true;
        core::report(run_, msg::FileScanAborted);
    }

    void progress(const std::string& spec) {
        if (!settings_.progress) return;
        if (settings_.totalsRule) core::ruleLine(run_, '-', 0, 1);
        std::string line = ProgressClear + "  [ " + spec.substr(0, spec.rfind('\\') + 1) + " ]  ";
        if (paced_)
            paced_->show(std::move(line));
        else
            writeProgress(run_, line, settings_.progressStream);
    }

    // Draws a progress line held back by the pacing, before something else goes on the screen.
    void settleProgress() {
        if (paced_) paced_->settle();
    }

    // The next entry find next would return: with facts on demand every entry, its facts
    // not yet read; else only the entries the search attributes keep, described.
    bool nextEntry(platform::FolderListing& listing, const platform::WalkEntry*& entry, platform::FindRecord& record,
                   bool& described) {
        described = !settings_.factsOnDemand;
        while (listing.next(entry))
            if (!described || listing.describe(*entry, record)) return true;
        return false;
    }

    // Reads one directory; false when a user break stopped it.
    bool readDirectory(DirectoryNode& node, const std::string& spec) {
        progress(spec);
        std::optional<platform::FolderListing> listing;
        if (node.folder) listing.emplace(node.folder, mask_);
        if (listing && listing->error() != 0) {
            settleProgress();
            core::report(run_, msg::OpenOrReadError, node.directoryText(), std::to_string(listing->error()));
        }
        const platform::WalkEntry* entry = nullptr;
        platform::FindRecord record;
        bool described = false;
        bool more = listing && nextEntry(*listing, entry, record, described);
        trace(spec, "DosFindFirst", listing ? (more ? 0 : DosNoMoreFiles) : DosPathNotFound);
        bool stopped = false;
        while (more) {
            if (st_.breakFlag) {
                abortScan();
                stopped = true;
                break;
            }
            if (described || describeWanted(node, *listing, *entry, record))
                this->entry(node, *listing, *entry, record);
            more = nextEntry(*listing, entry, record, described);
            trace(spec, "DosFindNext", more ? 0 : DosNoMoreFiles);
        }
        listing.reset();
        node.folder.reset();
        if (listing_ && !st_.immediateOutput) endDirectory(node);
        return !stopped;
    }

    void trace(const std::string& spec, const char* call, int code) {
        if (settings_.tracing.any()) core::traceDosCall(run_, settings_.tracing, call, spec, code);
    }

    // Facts on demand: whether an entry is worth a stat. A subdirectory whose line is not
    // shown is queued at once, as the directory says what it is; a file whose name the
    // selection refuses is dropped unread.
    bool describeWanted(DirectoryNode& node, platform::FolderListing& listing, const platform::WalkEntry& entry,
                        platform::FindRecord& record) {
        using platform::EntryType;
        if (entry.dots) return false;  // "." and "..": never a node
        if (entry.type == EntryType::Directory && !entry.mountPoint && !settings_.listDirectories) {
            queueDirectory(node, listing, entry);
            return false;
        }
        if (entry.type != EntryType::Directory && entry.type != EntryType::Unknown &&
            !nameSelected(context_.selection, entry.dosName, longNameOf(entry)))
            return false;
        return listing.describe(entry, record);
    }

    std::string_view longNameOf(const platform::WalkEntry& entry) const {
        return settings_.longNames ? std::string_view(entry.hostName) : std::string_view();
    }

    void entry(DirectoryNode& node, const platform::FolderListing& listing, const platform::WalkEntry& walkEntry,
               const platform::FindRecord& record) {
        if (record.attributes & attr::Directory) return directory(node, listing, walkEntry, record);
        if (!selected(context_.selection, record, longNameOf(walkEntry))) return;
        if (context_.mode == WalkMode::Move) moveToDirectory(run_, node);
        if (context_.mode == WalkMode::Identification && context_.request.onFile)
            callBack(node, listing, walkEntry, record);
        if (context_.request.kind == CommandKind::Files) {
            fileListHandler(node, listing, walkEntry, record);
            if (context_.mode == WalkMode::Listing && context_.request.onFile)
                callBack(node, listing, walkEntry, record);
        }
        if (context_.request.totext) countExtension(run_, record);
        st_.drive.bytes += record.size;
        ++st_.drive.files;
        node.bytes += record.size;
        ++node.files;
    }

    void callBack(const DirectoryNode& node, const platform::FolderListing& listing,
                  const platform::WalkEntry& walkEntry, const platform::FindRecord& record) {
        FoundFile found{record, node, entryPath(node, record.name), &walkEntry, &listing};
        context_.request.onFile(run_, found);
    }

    void directory(DirectoryNode& node, const platform::FolderListing& listing, const platform::WalkEntry& walkEntry,
                   const platform::FindRecord& record) {
        if (!record.name.empty() && record.name[0] == '.') return;
        if (settings_.listDirectories) fileListHandler(node, listing, walkEntry, record);
        queueDirectory(node, listing, walkEntry);
    }

    // Counts a subdirectory of the node being read and queues it.
    void queueDirectory(DirectoryNode& parent, const platform::FolderListing& listing,
                        const platform::WalkEntry& walkEntry) {
        ++st_.drive.directories;
        DirectoryNode child;
        child.drive = parent.drive;
        child.server = parent.server;
        child.folder = listing.child(walkEntry);  // its path is made when it is read
        st_.queue.push_back(std::move(child));
        ++parent.subdirectories;
    }

    // With an output file open the entry is written at once (naming its host file where the
    // output takes host names); else it joins the directory's list.
    void fileListHandler(const DirectoryNode& node, const platform::FolderListing& listing,
                         const platform::WalkEntry& walkEntry, const platform::FindRecord& record) {
        if (run_.output.isOpen()) {
            if (settings_.longNames && output::hostFileWanted(run_))
                output::nameHostFile(run_, listing.hostPath(walkEntry), walkEntry.hostName);
            listEntry(run_, record, node);
            st_.immediateOutput = true;
            return;
        }
        entries_.push_back(record);
        if (given(run_, opt::DEBUG3)) {
            writeOut(run_, record.name);
            newlines(run_, 1);
        }
    }

    void endDirectory(const DirectoryNode& node) {
        flushDirectory(run_, entries_, node);
        entries_.clear();
        const bool shown = node.files > 0 || (node.subdirectories > 0 && !given(run_, opt::NOSHOWDIR));
        if (given(run_, opt::TOTALS) && shown)
            summaryLine(run_, "Directory", {node.subdirectories, node.files, node.bytes}, false, 1, 3);
        if (context_.request.totext) extensionReport(run_, ExtensionScope::Directory);
        clearDirectoryExtensions(run_);
    }

    void finishDrive() {
        settleProgress();
        if (listing_ && !run_.output.isOpen()) {
            writeOut(run_, "\r" + std::string(48, ' '));
            if (given(run_, opt::TOTALS)) summaryLine(run_, "Drive", st_.drive, true, 0, 3);
            if (context_.request.totext) extensionReport(run_, ExtensionScope::Command);
        }
        writeOut(run_, ProgressClear);
    }

    Run& run_;
    ScanContext& context_;
    InventoryState& st_;
    bool listing_;
    std::uint8_t mask_ = 0;
    WalkSettings settings_;
    std::optional<core::PacedProgress> paced_;  // with pacedProgress
    std::string startPath_;                     // the path of the walk's start folder
    core::CountedVector<platform::FindRecord> entries_{run_};
};

}  // namespace

bool walkDrive(Run& run, ScanContext& context, const std::string& searchSpec) {
    return DriveWalk(run, context).run(searchSpec);
}

}  // namespace qor::inventory

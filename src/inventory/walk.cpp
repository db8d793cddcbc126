// The walk of one drive: breadth first through a queue of small directory nodes, one find
// first / find next pass per directory, each entry selected or dropped as it comes.
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/screen_output.h"
#include "core/text_utils.h"
#include "core/trace.h"
#include "inventory/file_listing.h"
#include "inventory/inventory_state.h"
#include "inventory/listing_screen.h"
#include "inventory/scan_context.h"

#include <string>
#include <vector>

namespace qor::inventory {
namespace {

namespace attr = platform::attr;

constexpr int MsgScanAborted = 89;
constexpr int DosNoMoreFiles = 18;
constexpr int DosPathNotFound = 3;
const std::string ProgressClear = "\r" + std::string(68, ' ') + "\r";

bool given(const Run& run, int code) { return core::optionGiven(run, code); }

bool quietScan(const Run& run) {
    return given(run, opt::NOMSG) && core::containsLetter(core::optionValue(run, opt::NOMSG), 'S');
}

bool traced(const Run& run) { return core::debugLetter(run, '1') || core::debugLetter(run, '2'); }

// The drive of a search specification, or 0 for a network path.
char driveOf(const std::string& spec) { return spec.size() >= 2 && spec[1] == ':' ? spec[0] : 0; }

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

std::string childPath(const DirectoryNode& parent, const std::string& name) {
    return (parent.path.size() > 1 ? parent.path + "\\" : parent.path) + name;
}

class DriveWalk {
public:
    DriveWalk(Run& run, ScanContext& context)
        : run_(run), context_(context), st_(state(run)), listing_(context.mode == WalkMode::Listing) {}

    bool run(const std::string& searchSpec) {
        st_.breakFlag = false;
        const char drive = driveOf(searchSpec);
        if (drive && !run_.machine.files().freeSpace(drive)) return false;
        mask_ = context_.selection.attributes.searchMask();
        if (!st_.queueCreated) {
            st_.queueCreated = true;
            st_.drive = {};
        }
        st_.queue.clear();
        st_.queue.push_back(startNode(searchSpec, context_));
        std::string spec = searchSpec;
        while (!st_.queue.empty()) {
            DirectoryNode node = std::move(st_.queue.front());
            st_.queue.pop_front();
            if (st_.breakFlag) {
                abortScan();
                break;
            }
            if (!readDirectory(node, spec)) break;
            if (given(run_, opt::NODESCEND)) return true;
            if (!st_.queue.empty()) spec = st_.queue.front().directoryText() + "*.*";
        }
        finishDrive();
        return true;
    }

private:
    void abortScan() {
        st_.aborted = true;
        core::report(run_, MsgScanAborted);
    }

    void progress(const std::string& spec) {
        if (given(run_, opt::BATCH) || quietScan(run_)) return;
        if (given(run_, opt::TOTALS) && given(run_, opt::TOTEXT)) core::ruleLine(run_, '-', 0, 1);
        writeProgress(run_, ProgressClear + "  [ " + spec.substr(0, spec.rfind('\\') + 1) + " ]  ");
    }

    // Reads one directory; false when a user break stopped it.
    bool readDirectory(DirectoryNode& node, const std::string& spec) {
        progress(spec);
        std::unique_ptr<platform::DirectorySearch> search = run_.machine.files().findFirst(spec, mask_);
        platform::FindRecord record;
        bool more = search && search->next(record);
        trace(spec, "DosFindFirst", search ? (more ? 0 : DosNoMoreFiles) : DosPathNotFound);
        bool stopped = false;
        const HostFolder hostFolder(run_.machine.files(), node);
        while (more) {
            if (st_.breakFlag) {
                abortScan();
                stopped = true;
                break;
            }
            entry(node, record, hostFolder);
            more = search->next(record);
            trace(spec, "DosFindNext", more ? 0 : DosNoMoreFiles);
        }
        search.reset();
        if (listing_ && !st_.immediateOutput) endDirectory(node);
        return !stopped;
    }

    void trace(const std::string& spec, const char* call, int code) {
        if (traced(run_)) core::traceDosCall(run_, call, spec, code);
    }

    void entry(DirectoryNode& node, const platform::FindRecord& record, const HostFolder& hostFolder) {
        if (record.attributes & attr::Directory) return directory(node, record);
        if (!selected(context_.selection, record)) return;
        FoundFile found{record, node, entryPath(node, record.name), &hostFolder};
        if (context_.mode == WalkMode::Move) moveToDirectory(run_, node);
        if (context_.mode == WalkMode::Identification && context_.request.onFile) context_.request.onFile(run_, found);
        if (context_.request.kind == CommandKind::Files) {
            fileListHandler(node, record);
            if (context_.mode == WalkMode::Listing && context_.request.onFile) context_.request.onFile(run_, found);
        }
        if (context_.request.totext) countExtension(run_, record);
        st_.drive.bytes += record.size;
        ++st_.drive.files;
        node.bytes += record.size;
        ++node.files;
    }

    void directory(DirectoryNode& node, const platform::FindRecord& record) {
        if (!record.name.empty() && record.name[0] == '.') return;
        ++st_.drive.directories;
        if (listing_ && !given(run_, opt::NOSHOWDIR)) fileListHandler(node, record);
        DirectoryNode child;
        child.drive = node.drive;
        child.server = node.server;
        child.path = childPath(node, record.name);
        st_.queue.push_back(std::move(child));
        ++node.subdirectories;
    }

    // With an output file open the entry is written at once; else it joins the directory's list.
    void fileListHandler(const DirectoryNode& node, const platform::FindRecord& record) {
        if (run_.output.open) {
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
        if (listing_ && !run_.output.open) {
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
    std::vector<platform::FindRecord> entries_;
};

}  // namespace

bool walkDrive(Run& run, ScanContext& context, const std::string& searchSpec) {
    return DriveWalk(run, context).run(searchSpec);
}

}  // namespace qor::inventory

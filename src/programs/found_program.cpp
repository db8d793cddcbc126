// What the walk does with each file in identification mode: note configuration files,
// identify the file, and add what qualifies as a found-program entry or record.
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "core/trace.h"
#include "inventory/scanner.h"
#include "output/dataset.h"
#include "output/record_host_file.h"
#include "platform/dos_files.h"
#include "platform/host_program_files.h"
#include "programs/extension_list.h"
#include "programs/identification.h"
#include "programs/program_search.h"
#include "programs/programs_state.h"
#include "status/config_files.h"
#include "status/item_codes.h"
#include "status/status_items.h"
#include "status/status_state.h"

#include <cstdio>

namespace qor::programs {

namespace {

constexpr const char* kOther = "!OTHER";

Candidate candidateOf(const platform::FindRecord& file) {
    Candidate c;
    c.name = core::upperCase(file.name);
    c.size = file.size;
    c.year = 1980 + (file.date >> 9);
    c.month = (file.date >> 5) & 0x0F;
    c.day = file.date & 0x1F;
    // "HH:MM", made for every file the walk offers
    const unsigned hour = file.time >> 11u, minute = (file.time >> 5u) & 0x3Fu;
    c.time = {static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10), ':',
              static_cast<char>('0' + minute / 10), static_cast<char>('0' + minute % 10)};
    return c;
}

// "C:\DIR\NAME.EXT"; in SERVERS walks "\\SERVER\C$\DIR\NAME.EXT", so that the entry says
// whose drive C: it was found on. Made only for a file that is kept or noted.
std::string dosPathOf(const inventory::FoundFile& file, const std::string& name) {
    return file.directory.directoryText() + name;
}

std::string dateText(const Candidate& c) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", c.year, c.month, c.day);
    return text;
}

bool signatureForm(const Run& run) { return run.subsystem<ProgramsState>().form == Form::Signature; }

Identification identify(Run& run, const Candidate& candidate) {
    switch (run.subsystem<ProgramsState>().form) {
        case Form::Signature: return identifyBySignature(run, candidate);
        case Form::Table: return identifyByTable(run, candidate);
        case Form::None: break;
    }
    return {};
}

void noteConfigurationFile(Run& run, const inventory::FoundFile& file, const std::string& name) {
    if (!state(run).noteConfigurationFiles) return;
    if (status::isApplicationFileName(name)) inventory::noteConfigurationFile(run, dosPathOf(file, name));
}

std::string itemText(Run& run, const std::string& fullPath, const Candidate& c, const Identification& found) {
    if (signatureForm(run))
        return core::joinFields(run, {fullPath, found.description, std::to_string(c.size), dateText(c), c.time,
                                      std::to_string(found.productNumber), std::to_string(found.companyNumber),
                                      found.programType, found.version});
    if (core::optionGiven(run, opt::PROGINFO))
        return core::joinFields(run, {fullPath, found.description, std::to_string(c.size), dateText(c), c.time});
    return core::joinFields(run, {fullPath, found.description});
}

// The status dataset with the unpacked-field group: one record per program.
void writeUnpackedProgram(Run& run, const std::string& fullPath, const Candidate& c, const Identification& found) {
    const bool desc = status::descriptionSwitch(run);
    const int name = desc ? 3 : 2;
    output::addbasedata(run, 0, static_cast<std::int64_t>(status::item::ProgramInfo));
    output::addbasedata(run, 1, found.description);
    if (desc) output::addbasedata(run, 2, "Program");
    output::addbasedata(run, name, c.name);
    output::addbasedata(run, name + 1, static_cast<std::int64_t>(c.size));
    output::addbasedata(run, name + 2, dateText(c));
    output::addbasedata(run, name + 3, c.time);
    output::addbasedata(run, name + 4, static_cast<std::int64_t>(found.productNumber));
    output::addbasedata(run, name + 5, static_cast<std::int64_t>(found.companyNumber));
    output::addbasedata(run, name + 8, fullPath);
    output::addbasedata(run, name + 9, found.version);
    output::addbasedata(run, name + 10, found.programType);
    output::writebaserec(run);
}

bool onHost(const Run& run) { return run.machine.files().longNames(); }

// By the DOS name, as on a DOS machine; on the host, when that finds nothing and the file
// has a long name, by the long name in upper case.
Identification identifyOnHost(Run& run, const inventory::FoundFile& file, const Candidate& candidate) {
    Identification found = identify(run, candidate);
    if (found.matched || !onHost(run)) return found;
    std::string longName = core::upperCase(file.longName());
    if (longName == file.record.name) return found;  // the host name is its own 8.3 form
    Candidate byLongName = candidate;
    byLongName.name = std::move(longName);
    return identify(run, byLongName);
}

bool executable(const inventory::FoundFile& file) {
    const std::string host = file.hostPath();
    return !host.empty() && platform::isExecutableFile(host);
}

// On the host a DOS path that holds an alias (a long name of the file or of a folder on
// the way) says little: the entry shows the host path instead. Entries of server shares
// keep their DOS form, which names the server.
std::string shownPath(const Run& run, const inventory::FoundFile& file, const std::string& dosPath) {
    if (!onHost(run) || !file.directory.server.empty() || dosPath.find('~') == std::string::npos) return dosPath;
    std::string host = file.hostPath();
    return host.empty() ? dosPath : host;
}

}  // namespace

void prepareFileHandling(Run& run) {
    ProgramsState& s = state(run);
    s.noteConfigurationFiles = core::optionGiven(run, opt::TEXTFILESCAN) && !core::optionGiven(run, opt::NOTEXTFILES);
    s.traceEntries = core::debugLetter(run, 'Z');
}

void handleFoundFile(Run& run, ScanKind kind, const inventory::FoundFile& file) {
    // The walk of each drive starts with the break flag clear: past PROGSLIMIT the walks of
    // the later drives stop as well, before they add a program.
    if (kind == ScanKind::Programs && progsLimitExceeded(run)) return stopScan(run);
    const Candidate candidate = candidateOf(file.record);
    noteConfigurationFile(run, file, candidate.name);
    Identification found;
    if (kind == ScanKind::Programs) found = identifyOnHost(run, file, candidate);
    if (!found.matched) {
        if (!listedAsOther(run, candidate.name) && !(listsExecutables(run) && executable(file))) return;
        found = Identification{};
        found.description = kOther;
    }
    const std::string fullPath = shownPath(run, file, dosPathOf(file, candidate.name));
    if (run.statusRun && status::state(run).unpackedLines) {
        writeUnpackedProgram(run, fullPath, candidate, found);
        return;
    }
    const std::string text = itemText(run, fullPath, candidate, found);
    if (state(run).traceEntries) core::writeTraceLine(run, text);
    if (run.statusRun)
        status::addItem(run, status::item::ProgramInfo, 0, text);
    else if (onHost(run) && output::hostFileWanted(run))
        state(run).found.push_back({fullPath, found.description, std::to_string(candidate.size), dateText(candidate),
                                    candidate.time, std::string(1, file.directory.drive) + ":", file.hostPath(),
                                    file.longName()});
    else
        state(run).found.push_back({fullPath,
                                    found.description,
                                    std::to_string(candidate.size),
                                    dateText(candidate),
                                    candidate.time,
                                    std::string(1, file.directory.drive) + ":",
                                    {},
                                    {}});  // the report writes them when the walk is done
}

}  // namespace qor::programs

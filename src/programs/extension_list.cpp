/*
 * Turns two options into a stored rule, then answers from it whether a file that was not
 * identified is listed all the same. The list is one string in which each extension stands between
 * its own pair of # signs, so a lookup is a substring search. prepareExtensionList must run before
 * the two queries, which only read what it left in ProgramsState.
 */
#include "programs/extension_list.h"

#include "core/command_line.h"
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "programs/programs_state.h"

namespace qor::programs {

namespace {

namespace at {
// The positions this file's messages and traces name: numbers fixed once, so that a
// message stays the same when the code around it moves.
enum Position : int {
    ExtensionListFull = 35,
};
}  // namespace at

constexpr std::size_t kListLimit = 220;
constexpr const char* kDefaultList = "#COM##EXE#";

}  // namespace

void prepareExtensionList(Run& run) {
    ProgramsState& s = state(run);
    s.extensionsPrepared = true;
    s.unknownExtensions = core::optionGiven(run, opt::UNKNOWNSW);
    const std::string value = core::optionValue(run, opt::FINDEXTSVAL);
    s.executables = value.empty() && run.machine.files().longNames();
    if (value.empty()) {
        s.extensionList = kDefaultList;
        return;
    }
    if (value.front() == '*') {
        s.extensionList = "*";
        return;
    }
    s.extensionList.clear();
    for (const std::string& token : core::splitWords(value, ", \t")) {
        // The 2 counts the # signs: with 215 characters held, a token of three letters makes 220
        // and fits, one of four ends the run.
        if (s.extensionList.size() + token.size() + 2 > kListLimit) {
            core::reportInternalError(run, "files", at::ExtensionListFull);
            throw RunExit{1};
        }
        s.extensionList += "#" + token + "#";
    }
}

bool listedAsOther(const Run& run, std::string_view name) {
    const ProgramsState& s = run.subsystem<ProgramsState>();
    if (!s.unknownExtensions) return false;
    if (s.extensionList == "*") return true;
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    // The closing # keeps a shorter extension from matching: CO is not found in #COM#.
    return s.extensionList.find("#" + std::string(name.substr(dot + 1)) + "#") != std::string::npos;
}

bool listsExecutables(const Run& run) {
    const ProgramsState& s = run.subsystem<ProgramsState>();
    return s.unknownExtensions && s.executables;
}

}  // namespace qor::programs

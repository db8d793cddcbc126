// The drive list of a scan: DRIVES (C to Z by default), minus SKIPDRIVES, minus drives that
// are not valid, local and network drives as LANDRIVES and LANDRIVESO choose.
#include "inventory/scanner.h"

#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"

#include <cctype>

namespace qor::inventory {
namespace {

constexpr const char* DefaultLetters = "CDEFGHIJKLMNOPQRSTUVWXYZ";  // A and B only when asked for

// A drive is valid when the free-space service answers for it.
bool validDrive(Run& run, char letter) { return run.machine.files().freeSpace(letter).has_value(); }

bool remoteDrive(Run& run, char letter) { return run.machine.files().isRemote(letter).value_or(false); }

}  // namespace

DriveList buildDriveList(Run& run) {
    std::string letters = core::optionGiven(run, opt::DRIVES) ? core::optionValue(run, opt::DRIVES) : DefaultLetters;
    if (core::optionGiven(run, opt::SKIPDRIVES)) {
        const std::string skip = core::optionValue(run, opt::SKIPDRIVES);
        for (char& c : letters)
            if (skip.find(c) != std::string::npos) c = ' ';
    }
    const bool networkOnly = core::optionGiven(run, opt::LANDRIVESO);
    const bool withNetwork = core::optionGiven(run, opt::LANDRIVES);
    DriveList list;
    for (char c : letters) {
        if (c == ' ' || !std::isalpha(static_cast<unsigned char>(c))) continue;
        const char letter = core::upperLetter(c);
        if (!validDrive(run, letter)) continue;
        const bool remote = remoteDrive(run, letter);
        const bool taken = networkOnly ? remote : (withNetwork || !remote);
        if (!taken) continue;
        list.letters += letter;
        list.marks += remote ? 'R' : 'L';
    }
    return list;
}

}  // namespace qor::inventory

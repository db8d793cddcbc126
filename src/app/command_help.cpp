/*
 * Supplies the word, the possible arguments and the one-line meaning of each command as constant
 * data. The rows are built at compile time and handed out as a read-only view, so callers need no
 * set-up. Lists that walk the view keep its row order.
 */
#include "app/command_help.h"

#include <array>

namespace qor::app {

namespace {

// The size is fixed at 22: one row too many does not compile, but one too few does and leaves a
// row of null pointers. An absent argument text is "" and not null, because readers look at its
// first character.
constexpr std::array<CommandHelp, 22> rows{{
    {"TESTMCA", "", "diagnostic: prints \"Testing MCA\""},
    {"TESTHLL", "", "diagnostic: sends a test file to the host through the 3270 emulator"},
    {"TESTEXT", "", "diagnostic: runs the extended and expanded memory capture"},
    {"TESTLOC", "", "diagnostic: lists the local drives"},
    {"TESTEQ", "", "diagnostic: tells for drives A: to V: whether they are removable"},
    {"REPEAT", "", "does nothing; the run still opens and finishes a batch output file"},
    {"DISKSPACE", "", "free and used space of the drives"},
    {"SHOWSIZES", "", "diagnostic: data structure sizes"},
    {"PROGRAMS", "", "programs on the drives, identified by the signature databases"},
    {"FINDEXES", "", "program search that lists files of the program extensions (see UNKNOWNSW)"},
    {"FILES", "[file ...]", "file listing, with directory, drive and extension totals"},
    {"WHERE", "file ...", "finds files by name on every drive, from the root"},
    {"BAKS", "", "lists the *.BAK files of every drive"},
    {"ANALDISK", "[file ...]", "totals and extension report of the files, without file lines"},
    {"DESTROY", "file ...", "file listing that refuses to run without a file argument"},
    {"CHANGEDIR", "file", "finds a file and moves to its directory (see QORCDFILE)"},
    {"STATUS", "[type ...]", "status inventory of the machine: hardware, DOS view, network, identity"},
    {"RESET", "", "does nothing and succeeds"},
    {"MAKESHELL", "PROGRAMS|MCA|INI ...", "empty signature or adapter tables, or QORSHELL.INI"},
    {"AUTO", "", "unattended STATUS, taken only when the machine changed or enough days passed"},
    {"ASK", "", "asks for the identity fields in a form and saves them"},
    {"RUN", "", "does nothing; the run still opens and finishes a batch output file"},
}};

}  // namespace

// The view refers to static storage, so it stays valid for the whole run.
std::span<const CommandHelp> commandHelp() { return rows; }

}  // namespace qor::app

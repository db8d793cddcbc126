// The message reporter as the user sees it: every catalogue line, the ONERROR letters,
// QUIET, UPPERTEXT, the standard-output copy and the internal-error de-duplication.
#include "core/messages.h"

#include "core/run.h"
#include "utils_test_machine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qor::core::report;
using qortest::capture;
using qortest::UtilRun;

// Checks what the message reporter puts on standard error, what it copies to standard output and
// which exit code it asks for. Most tests set options on a UtilRun, make the calls inside capture
// and compare the three results, where an exit code of -1 means that the run goes on. The reporter
// keeps state in the run: the ONERROR letters, the last internal error and whether the abort line
// was shown. Table tests therefore build a new UtilRun for each row, while the tests of that state
// make several reports on one run.
struct CatalogueCase {
    int number;
    const char* line;  // reported with the texts "A1" and "A2"
    int exitCode;      // -1: the run goes on
};

// The lines are compared to the letter, so blanks at their ends count, as in rows 44, 54 and 71.
// Row 22 joins its two texts without a blank, and row 26 shows neither a number nor the word ERROR
// or MSG. Row 66 ends the run with its own code 185, where the other fatal rows use 1. The last
// five rows are numbers without an entry, a negative one among them: they fall back to "Unknown
// error" and end the run.
constexpr CatalogueCase catalogueCases[] = {
    {0, "QOR: MSG 0 - Unknown error\n", 1},
    {2, "QOR: ERROR 2 - ID file cannot be opened/created\n", 1},
    {3, "QOR: ERROR 3 - Error on file A1 with operation A2\n", 1},
    {4, "QOR: ERROR 4 - This feature/option not implemented in this version\n", 1},
    {5, "QOR: ERROR 5 - Too many command line options/commands entered\n", 1},
    {6, "QOR: ERROR 6 - No files specified for this operation\n", 1},
    {7, "QOR: ERROR 7 - Error executing 'A1' call at 'A2'\n", 1},
    {8, "QOR: ERROR 8 - No command was entered on the command line\n", 1},
    {9, "QOR: MSG 9 - End of program run\n", -1},
    {10, "QOR: ERROR 10 - A fatal error has occurred in (A1) at (A2)\n", 1},
    {11, "QOR: ERROR 11 - Invalid command entered on the command line\n", 1},
    {12, "QOR: ERROR 12 - Invalid return code from HLLAPI call (A1, A2)\n", -1},
    {13, "QOR: MSG 13 - HLLAPI operation completed (A1, A2)\n", -1},
    {14, "QOR: ERROR 14 - HLLAPI support not present\n", -1},
    {15, "QOR: ERROR 15 - The (A1) option requires a value\n", -1},
    {16, "QOR: ERROR 16 - Invalid syntax specified for the 'A1' option   A2\n", -1},
    {17, "QOR: ERROR 17 - 'A1' is an invalid option A2\n", -1},
    {18, "QOR: MSG 18 - Formfeed sent to printer\n", -1},
    {19, "QOR: ERROR 19 - Error reading file 'A1'\n", -1},
    {20, "QOR: ERROR 20 - Error opening or reading file/device (A1  A2)\n", -1},
    {21, "QOR: ERROR 21 - Invalid parameter passed to A1  A2\n", -1},
    {22, "QOR: MSG 22 - Moving you to A1A2\n", -1},
    {23, "QOR: ERROR 23 - Netbios error received (A1, A2)\n", -1},
    {24, "QOR: ERROR 24 - The 'A1' option is incompatible with A2\n", 1},
    {25, "QOR: ERROR 25 - Internal error detected (A1)\n", -1},
    {26, "QOR: A1A2\n", -1},
    {27, "QOR: ERROR 27 - Value for the 'A1' option is out of range A2\n", -1},
    {28, "QOR: ERROR 28 - Not enough memory to continue this operation (A1)\n", -1},
    {29, "QOR: ERROR 29 - No directory specified for operation\n", -1},
    {30, "QOR: ERROR 30 - The directory (A1) doesn't exist\n", -1},
    {31, "QOR: ERROR 31 - This command not available at this time\n", -1},
    {32, "QOR: ERROR 32 - The file 'A1' is not a valid inventory file\n", -1},
    {33, "QOR: MSG 33 - Processed inventory file: A1\n", -1},
    {34, "QOR: ERROR 34 - Unexpected error: A1\n", -1},
    {35, "QOR: ERROR 35 - Out of memory at (A1, A2)\n", 1},
    {36, "QOR: ERROR 36 - Unrecognizable status request: A1\n", -1},
    {37, "QOR: ERROR 37 - No files specified for this command\n", -1},
    {38, "QOR: ERROR 38 - The file (A1) doesn't exist\n", -1},
    {39, "QOR: ERROR 39 - BAK file creation (A1 --> A2) wasn't successful\n", -1},
    {40, "QOR: ERROR 40 - Invalid MCA line detected - line follows\n  A1\n", -1},
    {41, "QOR: ERROR 41 - Invalid HELP option: A1\n", -1},
    {42, "QOR: ERROR 42 - Not enough space on drive A1  A2\n", -1},
    {43, "QOR: ERROR 43 - Failed to read MCA ID, slot = A1\n", -1},
    {44, "QOR: ERROR 44 - Unexpected return code: A1 \n", -1},
    {45, "QOR: ERROR 45 - The file A1 already exists - Use Overwrite option\n", -1},
    {46, "QOR: ERROR 46 - Error opening file A1\n", -1},
    {47, "QOR: ERROR 47 - Invalid number of video rows specified: A1\n", -1},
    {48, "QOR: ERROR 48 - No servers were found for this operation\n", -1},
    {49, "QOR: ERROR 49 - The server 'A1' could not be found\n", -1},
    {50, "QOR: ERROR 50 - You have insufficient privilege for this operation\n", -1},
    {51, "QOR: ERROR 51 - Network access is denied\n", -1},
    {52, "QOR: ERROR 52 - Server or network path not found\n", -1},
    {53, "QOR: ERROR 53 - 'A1' is not a valid input data file for: A2\n", -1},
    {54, "QOR: ERROR 54 - 'A1' command requires a file (i.e. /DBASE) \n", -1},
    {55, "QOR: ERROR 55 - Max number of records exceeded. Forcing end of job.\n", -1},
    {56, "QOR: ERROR 56 - Some services not available in OS/2 DOS box\n", -1},
    {57, "QOR: ERROR 57 - Shell or Workstation service not loaded\n", -1},
    {58, "QOR: ERROR 58 - Maximum number of user-defined commands exceeded\n", -1},
    {59, "QOR: ERROR 59 - The following text is too long to process: 'A1'\n", -1},
    {60, "QOR: ERROR 60 - A computer name was invalid\n", -1},
    {61, "QOR: ERROR 61 - Truncated field A1\n", -1},
    {62, "QOR: ERROR 62 - Buffer not large enough A1\n", -1},
    {63, "QOR: ERROR 63 - Option is locked from being overridden: A1\n", -1},
    {64, "QOR: ERROR 64 - Number of nested commands exceeded limit\n", -1},
    {65, "QOR: ERROR 65 - A file or resource is corrupt: 'A1'\n", -1},
    {66, "QOR: ERROR 66 - Records kept in spool folder A1 - database not reached: A2\n", 185},
    {67, "QOR: ERROR 67 - No programs to search for\n", -1},
    {68, "QOR: ERROR 68 - Log file changed (A1) - processing needs to restart\n", -1},
    {69, "QOR: ERROR 69 - Maximum number of restarts exceeded (A1)\n", -1},
    {70, "QOR: ERROR 70 - Invalid field type 'A1' at record A2\n", -1},
    {71, "QOR: ERROR 71 - Permission denied to perform operation: A1 A2 \n", -1},
    {72, "QOR: ERROR 72 - Access denied because too many users are using: A1\n", -1},
    {73, "QOR: ERROR 73 - No servers found meeting specified criteria\n", -1},
    {74, "QOR: ERROR 74 - No servers found on the network\n", -1},
    {75, "QOR: ERROR 75 - Command not supported on this LAN A1\n", -1},
    {77, "QOR: ERROR 77 - Options must be at the end of the command line\n", -1},
    {78, "QOR: ERROR 78 - Not enough space. A1\n", -1},
    {79, "QOR: ERROR 79 - No ID found for the /FILENAME=$... option specified\n", -1},
    {81, "QOR: ERROR 81 - Help file cannot be opened: A1\n", -1},
    {82, "QOR: ERROR 82 - Out of Memory\n", -1},
    {83, "QOR: ERROR 83 - No more than 6 misc. text files allowed - ignoring remainder\n", -1},
    {84, "QOR: ERROR 84 - Error in DBF operation (A1)\n", -1},
    {85, "QOR: ERROR 85 - Problem opening file: A1 A2\n", -1},
    {86, "QOR: ERROR 86 - Problem with index: A1 A2\n", -1},
    {87, "QOR: ERROR 87 - Field 'A1' not defined in file 'A2'\n", -1},
    {88, "QOR: ERROR 88 - Fields missing in A1 A2\n", -1},
    {89, "QOR: MSG 89 - File scan aborted\n", -1},
    {90, "QOR: MSG 90 - Max Progslimit exceeded\n", -1},
    {91, "QOR: MSG 91 - Creating Index A1\n", -1},
    {92, "QOR: MSG 92 - Dbase Field not found: A1 A2\n", -1},
    {93, "QOR: MSG 93 - Invalid use of DESC, TIMESTAMP or ID options\n", -1},
    {94, "QOR: ERROR 94 - PROGMETHOD field missing: A1\n", -1},
    {95, "QOR: ERROR 95 - Execution aborted\n", -1},
    {1, "QOR: MSG 1 - Unknown error\n", 1},
    {76, "QOR: MSG 76 - Unknown error\n", 1},
    {80, "QOR: MSG 80 - Unknown error\n", 1},
    {100, "QOR: MSG 100 - Unknown error\n", 1},
    {-3, "QOR: MSG -3 - Unknown error\n", 1},
};

TEST(MessagesCatalogue, EveryNumberShowsItsExactLineAndExit) {
    for (const CatalogueCase& c : catalogueCases) {
        // A new run for each row keeps one report from affecting the next, for example through the
        // ONERROR letters, which are fixed at the first report.
        UtilRun r;
        // reportNumber takes a bare number, which lets the table reach numbers that have no
        // catalogue entry. Rows with fewer than two places in their line simply leave the spare
        // texts out.
        auto got = capture([&] { qor::core::reportNumber(*r.run, c.number, "A1", "A2"); });
        EXPECT_EQ(got.err, c.line) << "message " << c.number;
        EXPECT_EQ(got.exitCode, c.exitCode) << "message " << c.number;
        // Standard output is not a terminal here: the line is copied to it.
        EXPECT_EQ(got.out, c.line) << "message " << c.number;
    }
}

TEST(MessagesCatalogue, ArgumentsAreEmptiedAfterEveryReport) {
    UtilRun r;
    auto got = capture([&] {
        report(*r.run, qor::msg::ReadError, "FIRST.TXT");
        // No text is passed here, so the quotes must come out empty. If the first report left its
        // text behind, FIRST.TXT would appear again.
        report(*r.run, qor::msg::ReadError);
    });
    EXPECT_EQ(got.err,
              "QOR: ERROR 19 - Error reading file 'FIRST.TXT'\n"
              "QOR: ERROR 19 - Error reading file ''\n");
}

TEST(MessagesCatalogue, ArgumentTextsAreNeverReadAsFormats) {
    UtilRun r;
    // Read as a format, %s and %d would take arguments that do not exist, %n would write to
    // memory, and %% would shrink to one sign. The expected line shows all of them unchanged.
    auto got = capture([&] { report(*r.run, qor::msg::InvalidOption, "%s%d%n", "%%"); });
    EXPECT_EQ(got.err, "QOR: ERROR 17 - '%s%d%n' is an invalid option %%\n");
}

TEST(MessagesCatalogue, InvalidOptionWithEmptySecondTextKeepsTrailingBlank) {
    UtilRun r;
    // The blank before the second text belongs to the catalogue line, not to the argument, so it
    // stays when that text is empty.
    auto got = capture([&] { report(*r.run, qor::msg::InvalidOption, "XYZ", ""); });
    EXPECT_EQ(got.err, "QOR: ERROR 17 - 'XYZ' is an invalid option \n");
}

TEST(MessagesCatalogue, LongLinesAreCutAt199Characters) {
    UtilRun r;
    auto got = capture([&] { report(*r.run, qor::msg::UnexpectedError, std::string(400, 'x')); });
    std::string prefix = "QOR: ERROR 34 - Unexpected error: ";
    // The limit counts the fixed start of the line but not the line end. The start has 34
    // characters, so 165 of the 400 x are left: 34 + 165 = 199.
    EXPECT_EQ(got.err, prefix + std::string(199 - prefix.size(), 'x') + "\n");
}

// Plain lines get the "QOR: " start and a line end but no number. The start of processing is the
// same kind of line with a fixed text before the command.
TEST(MessagesTextLine, ShowLineAndProcessingStart) {
    UtilRun r;
    auto got = capture([&] {
        qor::core::showLine(*r.run, "End of program run.");
        qor::core::showProcessingStart(*r.run, "STATUS");
    });
    EXPECT_EQ(got.err, "QOR: End of program run.\nQOR: Starting processing for - STATUS\n");
}

TEST(MessagesQuiet, SilencesTextLinesAndMessage9ButNotErrors) {
    UtilRun r;
    r.set("QUIET");
    // The run log is switched on as well, to show that QUIET keeps the silenced lines out of the
    // log and not just off the screen.
    r.set("LOG", "E");
    auto got = capture([&] {
        qor::core::showLine(*r.run, "hello");
        report(*r.run, qor::msg::EndOfRun);
        report(*r.run, qor::msg::FileMissing, "X.DAT");
    });
    EXPECT_EQ(got.err, "QOR: ERROR 38 - The file (X.DAT) doesn't exist\n");
    // The run still exists and has not dropped its log, so this read relies on the entry having
    // reached the file already.
    std::string log = qortest::readFile(r.host("QOR.LOG"));
    EXPECT_EQ(log.find("hello"), std::string::npos);
    EXPECT_EQ(log.find("End of program run"), std::string::npos);
    EXPECT_NE(log.find("ERROR 38"), std::string::npos);
}

TEST(MessagesQuiet, ASilencedMessage9NeverEndsTheRun) {
    UtilRun r;
    r.set("QUIET");
    // With the letter E a reported message normally ends the run with its own number, as 63 does
    // in the table below. A message 9 silenced by QUIET must not get that far, or a normal end
    // would turn into exit code 9.
    r.set("ONERROR", "E");
    auto got = capture([&] { report(*r.run, qor::msg::EndOfRun); });
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.exitCode, -1);
}

TEST(MessagesUpperText, TurnsTheWholeLineUpperCase) {
    UtilRun r;
    r.set("UPPERTEXT");
    auto got = capture([&] {
        // The fixed words and the argument are both turned to upper case: "c:\dir" and "x" join to
        // C:\DIRX.
        report(*r.run, qor::msg::MovingTo, "c:\\dir", "x");
        qor::core::showLine(*r.run, "abc");
    });
    EXPECT_EQ(got.err, "QOR: MSG 22 - MOVING YOU TO C:\\DIRX\nQOR: ABC\n");
}

struct OnErrorCase {
    // An empty string means that ONERROR is not set at all, not that it is set to an empty value.
    const char* letters;
    // Tells whether standard output counts as a terminal. The copy to standard output is made only
    // when it does not, so rows with true expect an empty copy.
    bool terminal;
    int number;
    const char* err;
    const char* out;
    // As in the catalogue table, -1 means that the run goes on.
    int exitCode;
};

const char* const line63 = "QOR: ERROR 63 - Option is locked from being overridden: OUTDIR\n";
const char* const line95 = "QOR: ERROR 95 - Execution aborted\n";
// The table below keeps pointers into this string, so it must outlive the table and stay
// unchanged. At namespace scope it does.
const std::string both = std::string(line63) + line95;

// N drops the line from standard error and R drops the copy on standard output; neither affects
// the other. E ends the run with the number of the message, here 63, and Q ends it with 1. Q wins
// when both are given. An ending caused by E or Q adds the line of message 95.
TEST(MessagesOnError, LettersDecideScreenCopyAndEnd) {
    const OnErrorCase cases[] = {
        {"", false, 63, line63, line63, -1},
        {"", true, 63, line63, "", -1},
        {"N", false, 63, "", line63, -1},
        {"R", false, 63, line63, "", -1},
        {"NR", false, 63, "", "", -1},
        {"E", true, 63, both.c_str(), "", 63},
        {"Q", true, 63, both.c_str(), "", 1},
        {"QE", true, 63, both.c_str(), "", 1},
        // A fatal row ends the run with its own code before any "Execution aborted".
        {"", true, 4, "QOR: ERROR 4 - This feature/option not implemented in this version\n", "", 1},
        {"E", true, 8, "QOR: ERROR 8 - No command was entered on the command line\n", "", 1},
        {"E", true, 24, "QOR: ERROR 24 - The 'OUTDIR' option is incompatible with \n", "", 1},
        // A plain text line is progress, not an error: ONERROR never ends the run on one.
        {"E", true, 26, "QOR: OUTDIR\n", "", -1},
        {"Q", true, 26, "QOR: OUTDIR\n", "", -1},
    };
    for (const OnErrorCase& c : cases) {
        UtilRun r;
        r.machine->terminal = c.terminal;
        // ONERROR is left alone for an empty string, so those rows test the behaviour without the
        // option.
        if (*c.letters) r.set("ONERROR", c.letters);
        // Only the first text is given. That is why the expected line of message 24 ends in a
        // blank after "with".
        auto got = capture([&] { qor::core::reportNumber(*r.run, c.number, "OUTDIR"); });
        EXPECT_EQ(got.err, c.err) << c.letters << " " << c.number;
        EXPECT_EQ(got.out, c.out) << c.letters << " " << c.number;
        EXPECT_EQ(got.exitCode, c.exitCode) << c.letters << " " << c.number;
    }
}

// The abort line is shown once per run, but the exit code is asked for every time. The second
// report prints only its own line and still ends with 38. Reporting message 95 directly then
// prints nothing and ends with 95. The run can be used again after each ending because capture
// hands the exit code back to the test.
TEST(MessagesOnError, ExecutionAbortedAppearsOnce) {
    UtilRun r;
    r.machine->terminal = true;
    r.set("ONERROR", "E");
    auto first = capture([&] { report(*r.run, qor::msg::OptionLocked, "OUTDIR"); });
    auto second = capture([&] { report(*r.run, qor::msg::FileMissing, "A"); });
    auto direct = capture([&] { report(*r.run, qor::msg::ExecutionAborted); });
    EXPECT_EQ(first.err, both);
    EXPECT_EQ(second.err, "QOR: ERROR 38 - The file (A) doesn't exist\n");
    EXPECT_EQ(second.exitCode, 38);
    EXPECT_EQ(direct.err, "");
    EXPECT_EQ(direct.exitCode, 95);
}

TEST(MessagesOnError, LettersAreTakenAtTheFirstReport) {
    UtilRun r;
    r.machine->terminal = true;
    auto first = capture([&] { report(*r.run, qor::msg::FileMissing, "A"); });
    // The first report has already fixed the letters, without Q, so this setting comes too late
    // and the second report does not end the run. Code that wants ONERROR to count must set it
    // before anything is reported.
    r.set("ONERROR", "Q");
    auto later = capture([&] { report(*r.run, qor::msg::FileMissing, "B"); });
    EXPECT_EQ(first.exitCode, -1);
    EXPECT_EQ(later.exitCode, -1);
    EXPECT_EQ(later.err, "QOR: ERROR 38 - The file (B) doesn't exist\n");
}

TEST(MessagesOnError, BellUnlessSilenced) {
    UtilRun r;
    r.machine->terminal = true;
    r.set("ONERROR", "B");
    auto rung = capture([&] { report(*r.run, qor::msg::FileMissing, "A"); });
    // The bell character comes before the line, in the same stream.
    EXPECT_EQ(rung.err, "\aQOR: ERROR 38 - The file (A) doesn't exist\n");

    // A second run is needed because the first one has already taken its letters. SILENCEBELL
    // removes the bell and leaves the line itself unchanged.
    UtilRun quiet;
    quiet.machine->terminal = true;
    quiet.set("ONERROR", "B");
    quiet.set("SILENCEBELL");
    auto silent = capture([&] { report(*quiet.run, qor::msg::FileMissing, "A"); });
    EXPECT_EQ(silent.err, "QOR: ERROR 38 - The file (A) doesn't exist\n");
}

TEST(MessagesInternalError, SameSourceLineInARowShowsOnce) {
    UtilRun r;
    r.machine->terminal = true;
    // Five calls give four lines. The second call repeats the first, since the case of the name
    // does not matter, and is dropped. The third has another line number. The fourth shows opt/627
    // again, because only the location just before it is compared, not all earlier ones. The fifth
    // has the same line number as the fourth but another name.
    auto got = capture([&] {
        qor::core::reportInternalError(*r.run, "opt.c", 627);
        qor::core::reportInternalError(*r.run, "OPT.C", 627);
        qor::core::reportInternalError(*r.run, "opt.c", 628);
        qor::core::reportInternalError(*r.run, "opt.c", 627);
        qor::core::reportInternalError(*r.run, "dbase", 627);
    });
    // The ending of the file name is cut off, so opt.c becomes opt, while a name without an ending
    // is shown whole.
    EXPECT_EQ(got.err,
              "QOR: ERROR 25 - Internal error detected (opt/627)\n"
              "QOR: ERROR 25 - Internal error detected (opt/628)\n"
              "QOR: ERROR 25 - Internal error detected (opt/627)\n"
              "QOR: ERROR 25 - Internal error detected (dbase/627)\n");
}

TEST(MessagesHelpers, EachBuildsItsArgument) {
    struct Case {
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer, and helpers with different parameters fit in one table.
        void (*call)(qor::Run&);
        const char* err;
        int exitCode;
    };
    // The helpers join their parameters into one text. For the unexpected return, a hyphen stands
    // before the value, so findfirst with -2 reads "findfirst--2", followed by the place as
    // files:88. Message 34 does not end the run in the catalogue table, but its helper here ends
    // it with the code passed in, 13.
    const Case cases[] = {
        {[](qor::Run& run) { qor::core::reportInternalErrorNumber(run, 4711); },
         "QOR: ERROR 25 - Internal error detected (4711)\n", -1},
        {[](qor::Run& run) { qor::core::reportUnexpectedReturn(run, "findfirst", -2, "files", 88); },
         "QOR: ERROR 44 - Unexpected return code: findfirst--2 at files:88 \n", -1},
        {[](qor::Run& run) { qor::core::reportUnexpectedErrorAndExit(run, "state file", 13); },
         "QOR: ERROR 34 - Unexpected error: state file\n", 13},
        {[](qor::Run& run) { qor::core::reportDatabaseError(run, -7); },
         "QOR: ERROR 84 - Error in DBF operation (-7)\n", -1},
        {[](qor::Run& run) { qor::core::reportMemoryShortage(run, "dirlist"); },
         "QOR: ERROR 28 - Not enough memory to continue this operation (dirlist)\n", -1},
        {[](qor::Run& run) { qor::core::reportNotImplemented(run); },
         "QOR: ERROR 4 - This feature/option not implemented in this version\n", 1},
        {[](qor::Run& run) { qor::core::reportFatalErrorAt(run, "eq", 1203); },
         "QOR: ERROR 10 - A fatal error has occurred in (eq) at (1203)\n", 1},
    };
    for (const Case& c : cases) {
        UtilRun r;
        // Treating standard output as a terminal stops the copy there, so only standard error
        // matters in this test.
        r.machine->terminal = true;
        auto got = capture([&] { c.call(*r.run); });
        EXPECT_EQ(got.err, c.err);
        EXPECT_EQ(got.exitCode, c.exitCode) << c.err;
    }
}

TEST(MessagesErrorTexts, KnownAndUnknownNumbers) {
    using namespace qor::core;
    // The texts are compared to the letter, including upper and lower case. The three lookups are
    // separate: number 5 is unknown to two of them, but lastErrorText repeats the number in its
    // answer and networkErrorText gives a fixed text without it.
    EXPECT_EQ(lastErrorText(2), "No such file or directory");
    EXPECT_EQ(lastErrorText(13), "permission denied");
    EXPECT_EQ(lastErrorText(24), "Too many open files");
    EXPECT_EQ(lastErrorText(5), "Unknown error code: 5");
    EXPECT_EQ(spawnErrorText(7), "Argument list to big");
    EXPECT_EQ(spawnErrorText(12), "Not enough memory to execute process");
    EXPECT_EQ(networkErrorText(2402), "Active connections exist");
    EXPECT_EQ(networkErrorText(87), "Invalid parameter passed");
    EXPECT_EQ(networkErrorText(5), "Unknown NET error code received");
}

}  // namespace

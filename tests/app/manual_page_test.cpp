// The manual page's command and option lists are the tables' own; the page reads cleanly;
// the shell completion offers the tables' words.
#include "app/command_help.h"
#include "app/command_table.h"
#include "app/manual_page.h"
#include "app/option_forms.h"
#include "app/shell_completion.h"
#include "core/option_table.h"
#include "status/request_types.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qortest::RunResult;
using qortest::TempDir;

// Holds the manual page, the command help and the bash completion to the command, option and
// request tables. The page's lists are compared with freshly generated ones, its entries are
// looked up one table row at a time, and man itself is asked for warnings. The completion script
// is generated into a temporary folder and driven through the variables bash fills when a user
// completes a word.
std::filesystem::path manualPage() { return qortest::fixture("../../docs/qor.1"); }

TEST(ManualPage, ListsAreTheOnesTheTablesMake) {
    const std::string page = qortest::readFile(manualPage());
    // Text without markers comes back unchanged, so an empty page would pass the comparison below
    // and prove nothing.
    ASSERT_FALSE(page.empty());
    // Comparing inside EXPECT_TRUE keeps a failure to the one-line hint; EXPECT_EQ would print
    // both pages in full.
    EXPECT_TRUE(qor::app::withGeneratedLists(page) == page)
        << "docs/qor.1 differs from the command and option tables: run `cmake --build build --target manual`";
}

TEST(ManualPage, NamesEveryOptionAndCommand) {
    const std::string page = qortest::readFile(manualPage());
    for (const qor::core::OptionDef& option : qor::core::optionDefinitions()) {
        EXPECT_NE(page.find(std::string("\\fB/") + option.name + "\\fP"), std::string::npos) << option.name;
        // An option whose abbreviation is empty or the same as its name has no second form to look
        // for. The leading comma ties the match to an entry that already named the option.
        if (*option.abbreviation && std::string(option.abbreviation) != option.name) {
            EXPECT_NE(page.find(std::string(", \\fB/") + option.abbreviation + "\\fP"), std::string::npos)
                << option.abbreviation;
        }
    }
    for (const qor::app::CommandRow& row : qor::app::commandTable())
        EXPECT_NE(page.find(std::string(".TP\n\\fB") + row.name + "\\fP"), std::string::npos) << row.name;
    // A request type needs a second bold word after its name on the same line, where a command
    // needs only the name.
    for (const qor::status::RequestType& type : qor::status::requestTypes())
        EXPECT_NE(page.find(std::string(".TP\n\\fB") + type.name + "\\fP, \\fB"), std::string::npos) << type.name;
}

TEST(ManualPage, StaleListsAreReplacedAndTheRestKept) {
    const std::string stale =
        ".TH X 1\n.\\\" BEGIN GENERATED OPTIONS\nold line\n.\\\" END GENERATED OPTIONS\nhand text\n";
    const std::string fresh = qor::app::withGeneratedLists(stale);
    // Only the text between the markers is exchanged. The marker lines stay, so the result can be
    // regenerated again.
    EXPECT_EQ(fresh, ".TH X 1\n.\\\" BEGIN GENERATED OPTIONS\n" + qor::app::manualOptionList() +
                         ".\\\" END GENERATED OPTIONS\nhand text\n");
    EXPECT_EQ(qor::app::withGeneratedLists("no markers\n"), "no markers\n");
}

TEST(ManualPage, RangesAndRoffTextInTheOptionList) {
    const std::string list = qor::app::manualOptionList();
    // The value's placeholder follows the full name only, and the kind and range open the next
    // line: /AUTODAYS=n, /DAYS, then "number 1 to 1000: ".
    EXPECT_NE(list.find(".TP\n\\fB/AUTODAYS\\fP\\fI=n\\fP, \\fB/DAYS\\fP\nnumber 1 to 1000: "), std::string::npos);
    EXPECT_NE(list.find("\\fB/SKIPDRIVES\\fP\\fI=letters\\fP, \\fB/SKD\\fP\nletters, cannot be locked: "),
              std::string::npos);
    EXPECT_NE(list.find("\\fB/LOG\\fP\\fI=letters\\fP\nletters: "), std::string::npos);  // no abbreviation
}

TEST(ManualPage, EveryOptionKindHasItsWrittenForm) {
    // The form "=value" is the fallback for a kind valueForm does not know, so an option of a new
    // kind fails here until it gets a form of its own.
    for (const qor::core::OptionDef& option : qor::core::optionDefinitions())
        EXPECT_NE(qor::app::valueForm(option), "=value") << option.name << " is of an unknown kind: " << option.kind;
}

TEST(ManualPage, ManReportsNoWarnings) {
    if (qortest::runShell("command -v man >/dev/null").exitCode != 0) GTEST_SKIP() << "man is not installed";
    // The order of the redirections matters: standard error is joined to the captured output
    // first, then the formatted page is thrown away. Swapped, the warnings would vanish too.
    // MANWIDTH fixes the line width, so the terminal has no say in the result.
    const RunResult r =
        qortest::runShell("MANWIDTH=80 man --warnings -l '" + manualPage().string() + "' 2>&1 >/dev/null");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
}

TEST(CommandHelp, OneLinePerCommandInTableOrder) {
    const auto help = qor::app::commandHelp();
    const auto rows = qor::app::commandTable();
    // The loop indexes help by the rows' count, so unequal sizes must stop the test first.
    ASSERT_EQ(help.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_STREQ(help[i].name, rows[i].name);
}

struct CompletionCase {
    const char* words;  // the words of the line, the last one being completed
    // The replies joined by single blanks, in the order the script gives them; empty when nothing
    // fits.
    const char* offered;
};

class Completion : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(Completion, OffersTheTablesWords) {
    TempDir dir;
    qortest::writeFile(dir / "qor.bash", qor::app::bashCompletion());
    // The case's words are pasted in unquoted, so bash splits them at blanks: "qor ST /FILETYPE =
    // j" makes five words, and COMP_CWORD becomes 4, the index of the "j" being completed.
    const std::string script = "source '" + (dir / "qor.bash").string() + "'; COMP_WORDS=(" + GetParam().words +
                               "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _qor; echo \"${COMPREPLY[*]}\"";
    qortest::writeFile(dir / "run.sh", script);
    const RunResult r = qortest::runShell("bash '" + (dir / "run.sh").string() + "'");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, std::string(GetParam().offered) + "\n");
}

// The typed case does not matter, but the typed switch character is kept: -appe gives -APPEND. An
// option may bring its equals sign along, as /OUTDIR= does, and after a separate = or : the values
// are offered instead.
INSTANTIATE_TEST_SUITE_P(
    Lines, Completion,
    ::testing::Values(CompletionCase{"qor sta", "STATUS"}, CompletionCase{"qor MAKES", "MAKESHELL"},
                      CompletionCase{"qor --v", "--version"}, CompletionCase{"qor ST /outd", "/OUTDIR= /OUTDIRNOV"},
                      CompletionCase{"qor ST -appe", "-APPEND"}, CompletionCase{"qor ST /NOSUCH", ""},
                      CompletionCase{"qor DIS", "DISKSPACE"}, CompletionCase{"qor st me", "MEM"},
                      CompletionCase{"qor FILES zzqqnofile", ""}, CompletionCase{"qor ST /JS", "/JSONL"},
                      CompletionCase{"qor ST /FILETYPE = j", "JSONL"},
                      CompletionCase{"qor ST /FILETYPE = sq", "SQLITE"},
                      CompletionCase{"qor ST -ftype : B", "BATCH BATCHFILE"}));

}  // namespace

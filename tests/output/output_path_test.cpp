/*
 * Checks how buildOutputPath turns the output type, the dataset kind and the options into a DOS
 * path, and when it refuses with a message on stderr. Each case starts a fresh OutputRun with
 * empty drives, puts any files it needs there through host(), sets the options and the output, and
 * then asks for the path. Nothing is opened or written through the output code, so the cases
 * depend on the options, the simulated drives and the files placed beforehand. The last case
 * covers the words that select an output type.
 */
#include "output/output_lifecycle.h"
#include "output/field_table.h"
#include "output_test_run.h"

#include <utility>

using namespace qor;
using qortest::OutputRun;

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

// One row of the table below. The options are set in the order listed, before the type and kind.
struct PathCase {
    output::OutputType type;
    output::DatasetKind kind;
    Options options;
    std::string path;  // empty: refused
};

}  // namespace

TEST(OutputPath, NameDirectoryAndExtensionFollowTheOptions) {
    // The kind gives the default name and the type gives the extension, so REPORT.TXT as delimited
    // output becomes REPORT.ASC. Names are cut to eight characters. OUTDIR wins over a directory
    // in FILENAME: F:\INV with C:\X\OUT gives F:\INV\OUT.DBF. For $compid the cut comes before the
    // blanks are dropped: "PC 12 SALES" becomes "PC 12 SA" and then PC12SA, not PC12SALE. An
    // extension without a name is refused, and so is $USERID in a run that sets no user id.
    const PathCase cases[] = {
        {output::OutputType::Delimited, output::DatasetKind::Status, {}, "C:\\QORINV.ASC"},
        {output::OutputType::Dbase, output::DatasetKind::Status, {}, "C:\\QORINV.DBF"},
        {output::OutputType::Worksheet, output::DatasetKind::Files, {}, "C:\\QORFILES.WK1"},
        {output::OutputType::Dbase, output::DatasetKind::ProgramShell, {}, "C:\\QORPROGI.DBF"},
        {output::OutputType::Dbase, output::DatasetKind::AdapterShell, {}, "C:\\QORMCA.DBF"},
        {output::OutputType::Batch, output::DatasetKind::Files, {}, "C:\\QORBATCH.BAT"},
        {output::OutputType::Batch, output::DatasetKind::Batch, {{"BATFILENAME", "RUNME.TXT"}}, "C:\\RUNME.BAT"},
        {output::OutputType::Batch,
         output::DatasetKind::Batch,
         {{"BATFILENAME", "VERYLONGNAME.TXT"}},
         "C:\\VERYLONG.BAT"},
        {output::OutputType::Delimited, output::DatasetKind::Status, {{"FILENAME", "REPORT.TXT"}}, "C:\\REPORT.ASC"},
        {output::OutputType::Delimited,
         output::DatasetKind::Status,
         {{"FILENAME", "VERYLONGNAME"}},
         "C:\\VERYLONG.ASC"},
        {output::OutputType::Dbase, output::DatasetKind::Status, {{"OUTDIR", "F:\\INV"}}, "F:\\INV\\QORINV.DBF"},
        {output::OutputType::Dbase,
         output::DatasetKind::Status,
         {{"OUTDIR", "F:\\INV"}, {"FILENAME", "C:\\X\\OUT"}},
         "F:\\INV\\OUT.DBF"},
        {output::OutputType::Dbase, output::DatasetKind::Status, {{"FILENAME", "F:\\INV\\OUT"}}, "F:\\INV\\OUT.DBF"},
        {output::OutputType::Dbase, output::DatasetKind::Status, {{"FILENAME", ".DBF"}}, ""},
        {output::OutputType::Dbase, output::DatasetKind::Status, {{"FILENAME", "$TEMP"}}, "C:\\QOR00000.DBF"},
        {output::OutputType::Dbase,
         output::DatasetKind::Status,
         {{"FILENAME", "$compid"}, {"COMPUTERID", "PC 12 SALES"}},
         "C:\\PC12SA.DBF"},
        {output::OutputType::Dbase, output::DatasetKind::Status, {{"FILENAME", "$USERID"}}, ""},
    };
    for (const auto& c : cases) {
        OutputRun t;
        for (const auto& [name, value] : c.options) t.set(name, value);
        t.output(c.type, c.kind);
        std::optional<std::string> path;
        const std::string err = qortest::stderrOf([&] { path = output::buildOutputPath(*t.run); });
        // A refusal becomes the empty string, which is how the table marks it. Rows have no name,
        // so a failure shows the value of the first option.
        EXPECT_EQ(path.value_or(""), c.path) << (c.options.empty() ? "" : c.options[0].second) << err;
    }
}

TEST(OutputPath, BatchFilesInAnOs2BoxEndInCmd) {
    // OS/2 reports DOS versions from 10 up to the programs in its DOS box; with 10.30 the
    // extension changes from BAT to CMD.
    OutputRun t("10.30");
    t.output(output::OutputType::Batch, output::DatasetKind::Batch);
    EXPECT_EQ(output::buildOutputPath(*t.run).value_or(""), "C:\\QORBATCH.CMD");
}

TEST(OutputPath, TempTakesTheFirstFreeNumber) {
    OutputRun t;
    // Numbers 00000 and 00001 are taken under the same extension as the output, so the search has
    // to go on to 00002.
    qortest::writeFile(t.host("c", "QOR00000.ASC"), "");
    qortest::writeFile(t.host("c", "QOR00001.ASC"), "");
    t.set("FILENAME", "$TEMP");
    t.output(output::OutputType::Delimited, output::DatasetKind::Status);
    EXPECT_EQ(output::buildOutputPath(*t.run).value_or(""), "C:\\QOR00002.ASC");
}

TEST(OutputPath, AnExistingFileNeedsAppendOrOverwrite) {
    const struct {
        // OVERWRITE counts when it has no value or Y; N and NO act as if it were not given. APPEND
        // is enough by itself, because the old contents are then kept.
        Options options;
        bool accepted;
    } cases[] = {
        {{}, false},
        {{{"OVERWRITE", "N"}}, false},
        {{{"OVERWRITE", "NO"}}, false},
        {{{"OVERWRITE", ""}}, true},
        {{{"OVERWRITE", "Y"}}, true},
        {{{"APPEND", ""}}, true},
    };
    for (const auto& c : cases) {
        OutputRun t;
        // The file must exist before the path is built, since that is the moment of the check.
        qortest::writeFile(t.host("c", "QORINV.ASC"), "old\r\n");
        for (const auto& [name, value] : c.options) t.set(name, value);
        t.output(output::OutputType::Delimited, output::DatasetKind::Status);
        std::optional<std::string> path;
        const std::string err = qortest::stderrOf([&] { path = output::buildOutputPath(*t.run); });
        EXPECT_EQ(path.has_value(), c.accepted) << err;
        // Compares "message found" with "refused", so it fails both when a refusal is silent and
        // when an accepted path still complains.
        EXPECT_EQ(err.find("The file C:\\QORINV.ASC already exists - Use Overwrite option") != std::string::npos,
                  !c.accepted)
            << err;
    }
}

TEST(OutputPath, NotEnoughSpaceIsReportedWithGroupedNumbers) {
    OutputRun t;
    t.set("OUTDIR", "A:\\");
    // NEEDSPACE counts thousands of bytes: 50 means 50,000, more than the 49,152 free on A:.
    t.set("NEEDSPACE", "50");
    t.output(output::OutputType::Dbase, output::DatasetKind::Status);
    std::optional<std::string> path;
    const std::string err = qortest::stderrOf([&] { path = output::buildOutputPath(*t.run); });
    EXPECT_FALSE(path);
    EXPECT_NE(err.find("Not enough space. Need 50,000 bytes on A:  - Only 49,152 free."), std::string::npos) << err;

    OutputRun enough;
    enough.set("OUTDIR", "A:\\");
    // 49 means 49,000 bytes and fits. In units of 1,024 it would be 50,176 and be refused, so this
    // case also pins down the unit.
    enough.set("NEEDSPACE", "49");
    enough.output(output::OutputType::Dbase, output::DatasetKind::Status);
    EXPECT_EQ(output::buildOutputPath(*enough.run).value_or(""), "A:\\QORINV.DBF");
}

TEST(OutputPath, AMissingOutdirIsReported) {
    OutputRun t;
    // Drive F: exists and holds just INV, so it is the directory that is missing, not the drive.
    t.set("OUTDIR", "F:\\NOWHERE");
    t.output(output::OutputType::Dbase, output::DatasetKind::Status);
    std::optional<std::string> path;
    const std::string err = qortest::stderrOf([&] { path = output::buildOutputPath(*t.run); });
    EXPECT_FALSE(path);
    EXPECT_NE(err.find("The directory (F:\\NOWHERE) doesn't exist"), std::string::npos) << err;
}

// Two words, BATCH and BATCHFILE, lead to the same type. A word that is not known gives an empty
// result and no default type, so the caller can tell the two apart.
TEST(OutputPath, FiletypeWords) {
    EXPECT_EQ(output::outputTypeOf("DBASE"), output::OutputType::Dbase);
    EXPECT_EQ(output::outputTypeOf("ASCII"), output::OutputType::Delimited);
    EXPECT_EQ(output::outputTypeOf("LOTUS"), output::OutputType::Worksheet);
    EXPECT_EQ(output::outputTypeOf("BATCH"), output::OutputType::Batch);
    EXPECT_EQ(output::outputTypeOf("BATCHFILE"), output::OutputType::Batch);
    EXPECT_FALSE(output::outputTypeOf("PARADOX"));
    EXPECT_FALSE(output::outputTypeOf("EXCEL"));
}

/*
 * Checks the batch file output from its parts up to the finished file. batchTemplate turns the
 * BATCHLINE option into a line template, batchLine puts a path into such a template, and
 * writeBatch runs the full cycle of opening, writing one record per path and closing. The tests on
 * whole files compare every byte, header and line ends included.
 */
#include "output/batch_writer.h"
#include "output/dataset.h"
#include "output/field_table.h"
#include "output/output_lifecycle.h"
#include "output_test_run.h"

using namespace qor;
using qortest::OutputRun;

namespace {

const std::string header =
    "REM ** -----------------------------\r\n\r\n"
    "REM ** TEMPORARY BATCH FILE\r\n\r\n"
    "REM ** WRITTEN BY QOR.EXE\r\n\r\n";

// The output type has to be set before the open, and the file is read back only after the close.
// Messages on stderr are captured and dropped.
std::string writeBatch(OutputRun& t, const std::vector<std::string>& files) {
    t.output(output::OutputType::Batch, output::DatasetKind::Batch);
    qortest::stderrOf([&] {
        EXPECT_TRUE(output::openbasedata(*t.run));
        for (const auto& f : files) {
            output::addbasepath(*t.run, f);
            output::writebaserec(*t.run);
        }
        output::closebasedata(*t.run);
    });
    return qortest::readFile(t.host("c", "QORBATCH.BAT"));
}

}  // namespace

// Each %s is replaced, and other percent sequences pass unchanged. A percent sign inside the path
// is doubled and the path quoted, so that the command interpreter reads it as a plain character:
// 100%S.TXT becomes "100%%S.TXT".
TEST(BatchWriter, TemplateTakesThePathAndPassesOtherPercentSequences) {
    const struct {
        std::string lineTemplate, path, line;
    } cases[] = {
        {"COPY %s A:\\", "C:\\DOS\\EDIT.COM", "COPY C:\\DOS\\EDIT.COM A:\\"},
        {"%1 %s %2", "C:\\A.EXE", "%1 C:\\A.EXE %2"},
        {"ECHO %s %s %%d %n", "C:\\X", "ECHO C:\\X C:\\X %%d %n"},
        {"DEL %s", "C:\\100%S.TXT", "DEL \"C:\\100%%S.TXT\""},
        // Host paths with blanks or the interpreter's own characters go in quotes.
        {"COPY %s A:\\", "/srv/A&B/x", "COPY \"/srv/A&B/x\" A:\\"},
        {"TYPE %s", "/srv/$(ID)", "TYPE \"/srv/$(ID)\""},
        {"TYPE %s", "/srv/%PATH%/my file", "TYPE \"/srv/%%PATH%%/my file\""},
    };
    for (const auto& c : cases) EXPECT_EQ(output::batchLine(c.lineTemplate, c.path), c.line);
}

// Underscores become blanks and %S becomes %s, so COPY_%S_B: gives "COPY %s B:".
TEST(BatchWriter, BatchlineGivesTheTemplate) {
    const struct {
        std::string batchline, lineTemplate;
    } cases[] = {
        {"", "%1 %s %2"},
        {"COPY_%S_B:", "COPY %s B:"},
        {"ECHO_%1_%2", "%1 %s %2"},  // no place for the file: the default
    };
    for (const auto& c : cases) EXPECT_EQ(output::batchTemplate(c.batchline), c.lineTemplate) << c.batchline;
}

TEST(BatchWriter, HeaderThenOneLinePerFile) {
    OutputRun t;
    t.set("BATCHLINE", "COPY_%S_A:\\");
    EXPECT_EQ(writeBatch(t, {"C:\\DOS\\EDIT.COM", "C:\\AUTOEXEC.BAT"}),
              header + "COPY C:\\DOS\\EDIT.COM A:\\\r\nCOPY C:\\AUTOEXEC.BAT A:\\\r\n");
}

TEST(BatchWriter, NoHeaderWithNobathdrAndTheDefaultTemplateWithoutOne) {
    OutputRun t;
    t.set("NOBATHDR");
    EXPECT_EQ(writeBatch(t, {"C:\\A.EXE"}), "%1 C:\\A.EXE %2\r\n");
}

// The empty path still goes through writebaserec, yet it adds no line and leaves the record number
// at 0.
TEST(BatchWriter, AnExistingFileIsReplacedEvenWithAppendAndRecordsWithoutAPathGiveNoLine) {
    OutputRun t;
    qortest::writeFile(t.host("c", "QORBATCH.BAT"), "OLD\r\n");
    t.set("APPEND");
    EXPECT_EQ(writeBatch(t, {""}), header);
    EXPECT_EQ(qor::output::state(*t.run).recordNumber, 0u);
}

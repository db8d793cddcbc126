// The report's formatters for items that other captures add: Other ID, MCA boards,
// program lines, and items of a text row captured as a number.
#include "status/status_items.h"
#include "status/status_report.h"
#include "status_test_run.h"

#include <gtest/gtest.h>

namespace {

using namespace qortest;
using qor::status::addNumberItem;
using qor::status::addTextItem;
namespace item = qor::status::item;

const std::string kPc = "[machine]\nbase = bare\n[dos]\nversion = 6.20\n[drives]\nC = c\n";

// Prints what the test itself has added to the run. No capture takes place, so the output can be
// compared whole.
std::string report(StatusRun& s) {
    return stdoutOf([&] { qor::status::printStatusReport(*s.run); });
}

TEST(ReportFormat, OtherIdPrintsItsNonEmptyFields) {
    StatusRun s(kPc, {"c"});
    // Four fields parted by carets. The second is empty, so the report goes from Type straight to
    // Model.
    addTextItem(*s.run, item::OtherId, "C^^PS/2-70^S123");
    addTextItem(*s.run, item::UserName, "ANN");
    // The title is 22 characters long, and the 15 blanks before it put its colon in column 37, in
    // line with the colons that follow "%35s ".
    EXPECT_EQ(report(s), heading("ID INFORMATION") + textLine("User Name", "ANN") + "\n" + std::string(37 - 22, ' ') +
                             "OTHER ID INFORMATION : \n" + fmt("%35s :  %-35s", "Type", "C") + "\n" +
                             fmt("%35s :  %-35s", "Model", "PS/2-70") + "\n" + fmt("%35s :  %-35s", "Serial", "S123") +
                             "\n\n\n");
}

TEST(ReportFormat, McaAndProgramLinesCountOnAcrossReports) {
    StatusRun s(kPc, {"c"});
    addTextItem(*s.run, item::McaBoardInfo, "8EFE^IBM Token Ring");
    // Without a caret the whole text is the id and the description is empty.
    addTextItem(*s.run, item::McaBoardInfo, "FFF0");
    // The path comes first in the item but last on the line, and the third field is not printed.
    addTextItem(*s.run, item::ProgramInfo, "C:\\WP51\\WP.EXE^WordPerfect 5.1^x");
    // This 35-character path does not fit beside its name, so it gets a line of its own.
    addTextItem(*s.run, item::ProgramInfo, std::string("C:\\A\\VERY\\LONG\\DIRECTORY\\NAME\\X.EXE^Tool"));
    // The name is filled up to 35 columns, and "WordPerfect 5.1" takes 15 of them.
    std::string dots(35 - 15, '.');
    // The program section comes first although the boards were added first: section order does not
    // follow the order of adding.
    EXPECT_EQ(report(s), heading("PROGRAM INFORMATION") + "  1. WordPerfect 5.1 " + dots + " C:\\WP51\\WP.EXE\n" +
                             "  2. Tool\n            C:\\A\\VERY\\LONG\\DIRECTORY\\NAME\\X.EXE\n\n" +
                             heading("MCA BOARD INFORMATION") + "  1.  8EFE    IBM Token Ring  \n" +
                             "  2.  FFF0      \n\n");
    // This drops the items but not the program line count, so the next program is number 3.
    qor::status::clearItems(*s.run);
    // NODOTS fills with blanks instead of dots: 33 after the two letters of "WP".
    s.set("NODOTS");
    addTextItem(*s.run, item::ProgramInfo, "C:\\WP.EXE^WP");
    EXPECT_EQ(report(s), heading("PROGRAM INFORMATION") + "  3. WP " + std::string(33, ' ') + " C:\\WP.EXE\n\n");
}

TEST(ReportFormat, NumbersOfTextRowsAndCodesOutsideTheTable) {
    StatusRun s(kPc, {"c"});
    addNumberItem(*s.run, item::ExpandedMemoryFrame, 0xE000);  // "Expanded memory frame" is a text row
    addTextItem(*s.run, item::VinesMajorVersion, "3");         // not in the table: never printed
    addTextItem(*s.run, item::ActiveVideoSubsystem, "EGA with 5151 Monitor");
    addTextItem(*s.run, item::ActiveVideoSubsystem, std::string(60, 'x'));  // text cut to 50
    // E000 hex is 57344, printed as a number line despite the text row. The video section precedes
    // memory although its items were added later.
    EXPECT_EQ(report(s), heading("VIDEO INFORMATION") + textLine("Active video subsystem", "EGA with 5151 Monitor") +
                             textLine("Active video subsystem", std::string(50, 'x')) + "\n" +
                             heading("MEMORY INFORMATION") + numberLine("Expanded memory frame", 57344) + "\n");
}

}  // namespace

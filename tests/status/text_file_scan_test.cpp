// TEXTFILESCAN: the INI request type captures the configuration files a program search found
// instead of its fixed list.
#include "inventory/scanner.h"
#include "status/captures.h"
#include "status/config_files.h"
#include "status_test_run.h"

namespace {

using namespace qortest;

TEST(TextFileScan, CapturesTheFilesTheSearchFound) {
    StatusRun s("[machine]\nbase = bare\n[drives]\nC = c\nD = d\n", {"c", "d"});
    writeFile(s.host("c/WINDOWS/WIN.INI"), "[windows]\r\n");
    writeFile(s.host("d/NET/NET.CFG"), "LINK DRIVER NE2000\r\n");
    s.set("TEXTFILESCAN");
    qor::inventory::noteConfigurationFile(*s.run, "D:\\NET\\NET.CFG");
    qor::inventory::noteConfigurationFile(*s.run, "D:\\GONE\\PROTOCOL.INI");
    qor::status::captureApplicationFiles(*s.run);
    // Without an output file: the paths only (the fixed list, with C:\WINDOWS\WIN.INI, is not
    // captured; a file that does not open is left out).
    EXPECT_EQ(itemsOf(*s.run), (std::vector<std::pair<int, std::string>>{{72, "D:\\NET\\NET.CFG"}}));
    EXPECT_TRUE(qor::status::isApplicationFileName("progman.ini"));
    EXPECT_FALSE(qor::status::isApplicationFileName("CONFIG.SYS"));
}

}  // namespace

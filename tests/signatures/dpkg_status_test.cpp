// Reading dpkg's status file: the fields the tool takes from each stanza, whatever the
// spelling of the field names, the line ends or the end of the file.
#include "signatures/dpkg_database.h"

#include <gtest/gtest.h>

namespace {

using qor::signatures::parseDpkgStatus;

TEST(DpkgStatus, StanzasAndTheirFields) {
    const auto stanzas = parseDpkgStatus(
        "package: tiny\r\nSTATUS: install ok installed\r\nversion: 1.0\r\n"
        "Description: the short one\r\n more text\r\n .\r\n\r\n"
        "\n\n"
        "Conffiles:\n /etc/x 123\n\n"  // no Package: kept, then left out by the reader
        "Package: last\nStatus: install ok unpacked\nVersion:2:3.4-5\nDescription:  spaced  ");  // no final newline
    ASSERT_EQ(stanzas.size(), 3u);
    EXPECT_EQ(stanzas[0].package, "tiny");
    EXPECT_EQ(stanzas[0].status, "install ok installed");
    EXPECT_EQ(stanzas[0].version, "1.0");
    EXPECT_EQ(stanzas[0].description, "the short one");
    EXPECT_EQ(stanzas[1].package, "");
    EXPECT_EQ(stanzas[2].package, "last");
    EXPECT_EQ(stanzas[2].status, "install ok unpacked");
    EXPECT_EQ(stanzas[2].version, "2:3.4-5");
    EXPECT_EQ(stanzas[2].description, "spaced");
}

TEST(DpkgStatus, DamagedTextGivesNoStanzaAndNoFault) {
    EXPECT_TRUE(parseDpkgStatus("").empty());
    EXPECT_TRUE(parseDpkgStatus(std::string("\0\x01\xff no colon here\n \n", 20)).empty());
}

}  // namespace

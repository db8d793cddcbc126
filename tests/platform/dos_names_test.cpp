// The 8.3 view of host names and DOS wildcard matching.
#include "platform/dos_names.h"
#include "platform/dos_pattern.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qor::platform;
using namespace qor::platform::dosnames;

TEST(DosNames, ValidEightThreeNames) {
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {
        {"README.TXT", true},   {"A", true},          {"QORSW1.DBF", true},   {"AUTOEXEC.BAT", true},
        {"A~1.TXT", true},      {"$$$.{}", true},     {"NAMETOOLONG", false}, {"NAME.LONG", false},
        {"A.B.C", false},       {"HAS SPACE", false}, {"PLUS+.TXT", false},   {".PROFILE", false},
        {"TRAIL.", false},      {"", false},          {"lower.txt", false},   {"SEMI;.TXT", false},
        {"CAF\xC3\x89", false}, {".", false},         {"..", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isValid83(c.name), c.valid) << c.name;
}

TEST(DosNames, AliasesOfOneDirectory) {
    struct Case {
        std::vector<std::string> host;
        std::vector<std::string> dos;
    } cases[] = {
        {{"readme.txt", "Makefile", "a.b"}, {"README.TXT", "MAKEFILE", "A.B"}},
        {{"mylongname.txt", "mylongother.txt"}, {"MYLONG~1.TXT", "MYLONG~2.TXT"}},
        // twins: the upper-case one keeps the name, else the first in byte order
        {{"readme.txt", "README.TXT", "ReadMe.txt"}, {"README~2.TXT", "README.TXT", "README~1.TXT"}},
        {{"notes.txt", "Notes.txt"}, {"NOTES~1.TXT", "NOTES.TXT"}},
        // characters DOS refuses, blanks, several dots, dot files, non-ASCII
        {{"a+b.txt", "my file.doc", "archive.tar.gz", ".bashrc", "caf\xC3\xA9.txt"},
         {"A_B~1.TXT", "MYFILE~1.DOC", "ARCHIV~1.GZ", "BASHRC~1", "CAF_~1.TXT"}},
        // a host name that looks like an alias keeps it; the long name takes the next
        {{"MYLONG~1.TXT", "mylongname.txt"}, {"MYLONG~1.TXT", "MYLONG~2.TXT"}},
        {{"...", "x.jpeg"}, {"_~1", "X~1.JPE"}},
    };
    for (const Case& c : cases) {
        AliasTable table;
        EXPECT_EQ(assignDosNames(c.host, table), c.dos) << c.host.front();
    }
}

TEST(DosNames, TenAndMoreAliasesShortenTheBase) {
    std::vector<std::string> host;
    for (int i = 0; i < 11; ++i) host.push_back("longername" + std::to_string(i) + ".txt");
    AliasTable table;
    std::vector<std::string> dos = assignDosNames(host, table);
    // handed out in byte order: 0, 1, 10, 2, ... 9
    EXPECT_EQ(dos[0], "LONGER~1.TXT");
    EXPECT_EQ(dos[10], "LONGER~3.TXT");
    EXPECT_EQ(dos[8], "LONGE~10.TXT");
    EXPECT_EQ(dos[9], "LONGE~11.TXT");
    for (const std::string& name : dos) EXPECT_TRUE(isValid83(name)) << name;
}

TEST(DosNames, ThousandsOfNamesWithOneStem) {
    std::vector<std::string> host;
    for (int i = 0; i < 20000; ++i) host.push_back("IMG_2023_" + std::to_string(i) + ".jpeg");
    AliasTable table;
    std::vector<std::string> dos = assignDosNames(host, table);
    std::unordered_set<std::string> distinct(dos.begin(), dos.end());
    EXPECT_EQ(distinct.size(), host.size());
    for (const std::string& name : dos) ASSERT_TRUE(isValid83(name)) << name;
    EXPECT_TRUE(distinct.count("IM~19999.JPE"));
}

TEST(DosNames, EachPowerOfTenShortensTheBaseAgain) {
    std::vector<std::string> host;
    for (int i = 0; i < 1200; ++i) {
        std::string number = std::to_string(i);
        host.push_back("longername" + std::string(4 - number.size(), '0') + number + ".txt");  // byte order = i
    }
    struct Case {
        std::size_t index;
        const char* dos;
    } cases[] = {
        {0, "LONGER~1.TXT"},  {8, "LONGER~9.TXT"},   {9, "LONGE~10.TXT"},   {98, "LONGE~99.TXT"},
        {99, "LONG~100.TXT"}, {998, "LONG~999.TXT"}, {999, "LON~1000.TXT"}, {1199, "LON~1200.TXT"},
    };
    for (bool keep : {true, false}) {
        AliasTable table;
        std::vector<std::string> dos = assignDosNames(host, table, keep);
        for (const Case& c : cases) EXPECT_EQ(dos[c.index], c.dos) << host[c.index] << " keep " << keep;
    }
}

TEST(DosNames, OneListingGivesTheSameNamesKeptOrNot) {
    struct Case {
        std::vector<std::string> host;
        std::vector<std::string> dos;
    } cases[] = {
        // twelve bytes is the longest name that can stand as it is
        {{"abcdefgh.txt", "abcdefghi.txt", "abcdefgh.text"}, {"ABCDEFGH.TXT", "ABCDEF~1.TXT", "ABCDEF~1.TEX"}},
        // bases that differ only past the sixth character meet in one alias
        {{"reportb-long.doc", "REPORTA-LONG.DOC", "reporta.doc"}, {"REPORT~2.DOC", "REPORT~1.DOC", "REPORTA.DOC"}},
        // ... also around a host name that looks like one of them, one base taking two
        {{"reportc-long.doc", "REPORT~2.DOC", "reporta-long.doc", "reportb-long.doc", "reporta-longer.doc"},
         {"REPORT~5.DOC", "REPORT~2.DOC", "REPORT~1.DOC", "REPORT~4.DOC", "REPORT~3.DOC"}},
        // twins in case beside a host name that already looks like their alias
        {{"notes.txt", "NOTES~1.TXT", "Notes.txt", "nOTES.txt"},
         {"NOTES~3.TXT", "NOTES~1.TXT", "NOTES.TXT", "NOTES~2.TXT"}},
        // refused characters stand as "_", blanks and leading dots go, an empty base is "_"
        {{"+++", "..x", "   .txt"}, {"___~1", "X~1", "_~1.TXT"}},
    };
    for (const Case& c : cases)
        for (bool keep : {true, false}) {
            AliasTable table;
            EXPECT_EQ(assignDosNames(c.host, table, keep), c.dos) << c.host.front() << " keep " << keep;
        }
}

// Aliases are numbered in byte order of the host names, bytes above 127 after ASCII, a name
// after the names it begins with, whatever order the listing gives them in.
TEST(DosNames, AliasNumbersFollowTheByteOrderOfTheHostNames) {
    struct Case {
        std::vector<std::string> host;
        std::vector<std::string> dos;
    } cases[] = {
        // alike in the first eight bytes, or one of eight bytes the start of another
        {{"abcdefgh,", "abcdefgh+a", "abcdefg+x", "abcdefg+", "abcdefgh+"},
         {"ABCDEF~5", "ABCDEF~4", "ABCDEF~2", "ABCDEF~1", "ABCDEF~3"}},
        // a UTF-8 letter orders after every ASCII character
        {{"abcdef\xC3\xA9x.text", "abcdefzx.text", "abcdef x.text"}, {"ABCDEF~3.TEX", "ABCDEF~2.TEX", "ABCDEF~1.TEX"}},
        // names differing only far along
        {{"a long name of many words 2.txt", "a long name of many words 1.txt"}, {"ALONGN~2.TXT", "ALONGN~1.TXT"}},
    };
    for (Case c : cases)
        for (int pass = 0; pass < 2; ++pass) {
            AliasTable table;
            EXPECT_EQ(assignDosNames(c.host, table, false), c.dos) << c.host.front() << " pass " << pass;
            std::reverse(c.host.begin(), c.host.end());
            std::reverse(c.dos.begin(), c.dos.end());
        }
}

TEST(DosNames, AliasesStayWhenTheDirectoryChanges) {
    AliasTable table;
    assignDosNames({"zebra-long-name.txt", "readme.txt"}, table);
    // a new name that sorts first must not take the alias handed out before
    std::vector<std::string> dos = assignDosNames({"readme.txt", "zebra-long-name.txt", "zebra-a-long.txt"}, table);
    EXPECT_EQ(dos[0], "README.TXT");
    EXPECT_EQ(dos[1], "ZEBRA-~1.TXT");
    EXPECT_EQ(dos[2], "ZEBRA-~2.TXT");
    // twins met once keep their names when the directory is read again
    assignDosNames({"Notes.txt", "notes.txt"}, table);
    EXPECT_EQ(assignDosNames({"NOTES.TXT", "notes.txt", "Notes.txt"}, table),
              (std::vector<std::string>{"NOTES~2.TXT", "NOTES~1.TXT", "NOTES.TXT"}));
}

TEST(DosPattern, MatchesAsDos) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README.TXT", true},
        {"*.*", "MAKEFILE", true},
        {"*.*", "..", true},
        {"*.TXT", "README.TXT", true},
        {"*.TXT", "README.DOC", false},
        {"*.txt", "README.TXT", true},
        {"QORSW?.DBF", "QORSW1.DBF", true},
        {"QORSW?.DBF", "QORSW10.DBF", false},
        {"QORSW?.DBF", "QORSW.DBF", true},  // "?" also matches the blank padding, as in DOS
        {"*", "MAKEFILE", true},
        {"*", "README.TXT", false},
        {"*.", "MAKEFILE", true},
        {"R*.T*", "README.TXT", true},
        {"R*E.TXT", "ROSE.TXT", true},
        {"R*E.TXT", "RAT.TXT", true},
        {"????????.???", "A.B", true},
        {"A?.*", "A.TXT", true},
        {"A?.*", "AB.TXT", true},
        {"A?.*", "ABC.TXT", false},
        {"README.TXT", "README.TXT", true},
        {"README.TXT", "README.TX", false},
        {"*.T?", "A.T", true},
        {"*.T?", "A.TXT", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DosPattern(c.pattern).matches(c.name, ""), c.match) << c.pattern << " " << c.name;
}

TEST(DosPattern, LiteralAlsoMatchesTheHostNameIgnoringCase) {
    EXPECT_TRUE(DosPattern("mylongname.txt").matches("MYLONG~1.TXT", "MyLongName.txt"));
    EXPECT_FALSE(DosPattern("mylongname.txt").matches("MYLONG~1.TXT", "mylongname.txt.bak"));
}

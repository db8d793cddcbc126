// Which files the file commands find: specifications, drives, attributes, sizes. Each case
// runs `qor` against the fixture PC and reads the files records it wrote.
#include "inventory_test_run.h"

#include <algorithm>
#include <set>

namespace {

using namespace qortest;

// C: and D: hold a small tree; A: is removable, F: a network drive.
struct Tree : Pc {
    Tree() {
        for (const char* f : {"a/WINA.TXT", "c/AUTOEXEC.BAT", "c/WINFILE.EXE", "c/DOS/README.TXT", "c/DOS/WINA20.386",
                              "c/WINDOWS/WIN.INI", "c/WINDOWS/SYSTEM/VGA.DRV", "c/.hidden", "d/GAMES/WINGS.EXE",
                              "d/DATA.BAK", "d/OLD/X.BAK", "f/WINNET.TXT", "f/NET/REMOTE.BAK"})
            file(f);
        file("c/EMPTY.TXT", 0);
        file("c/DOS/EDIT.COM", 999);
        file("c/DOS/BIG.DAT", 1000);
        file("c/RO.TXT");
        std::filesystem::permissions(dir / "c/RO.TXT", std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        runShell("mkfifo '" + (dir / "c/PIPE").string() + "'");
    }

    // The full DOS paths of the files records a command wrote, in the order written.
    std::vector<std::string> found(std::vector<std::string> args) {
        args.insert(args.end(), {"/ASCII", "/OUTDIR=A:\\", "/OVERWRITE"});
        RunResult r = qor(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::vector<std::string> paths;
        for (const std::string& line : linesOf(readFile(dir / "a/QORFILES.ASC"))) {
            std::vector<std::string> f;
            for (std::size_t at = 0; at < line.size();) {
                std::size_t end = line.find(',', at);
                if (end == std::string::npos) end = line.size();
                std::string v = line.substr(at, end - at);
                if (v.size() >= 2 && v.front() == '"') v = v.substr(1, v.size() - 2);
                f.push_back(v);
                at = end + 1;
            }
            std::string directory = f[1] == "\\" ? "\\" : f[1] + "\\";
            paths.push_back(f[0] + directory + f[2] + (f[3].empty() ? "" : "." + f[3]));
        }
        std::filesystem::remove(dir / "a/QORFILES.ASC");
        return paths;
    }
    std::set<std::string> foundSet(const std::vector<std::string>& args) {
        std::vector<std::string> v = found(args);
        return {v.begin(), v.end()};
    }
};

TEST(FileSelection, SpecificationsAndDrives) {
    struct Case {
        std::vector<std::string> args;
        std::set<std::string> files;
    };
    const Case cases[] = {
        // No wildcard: every name that contains the text, in every directory of every drive.
        {{"FILES", "WIN"}, {"C:\\WINFILE.EXE", "C:\\DOS\\WINA20.386", "C:\\WINDOWS\\WIN.INI", "D:\\GAMES\\WINGS.EXE"}},
        // A directory named without wildcards is searched as if it ended in \*.*.
        {{"FILES", "C:\\DOS"}, {"C:\\DOS\\README.TXT", "C:\\DOS\\WINA20.386", "C:\\DOS\\EDIT.COM", "C:\\DOS\\BIG.DAT"}},
        {{"FILES", "C:\\WINDOWS"}, {"C:\\WINDOWS\\WIN.INI", "C:\\WINDOWS\\SYSTEM\\VGA.DRV"}},
        {{"FILES", "C:\\WINDOWS", "/NODESCEND"}, {"C:\\WINDOWS\\WIN.INI"}},
        // One letter: that drive from its root; with COLON a name that contains the letter.
        {{"FILES", "D"}, {"D:\\DATA.BAK", "D:\\OLD\\X.BAK", "D:\\GAMES\\WINGS.EXE"}},
        {{"FILES", "D", "/COLON"},
         {"C:\\DOS\\README.TXT", "C:\\WINDOWS\\SYSTEM\\VGA.DRV", "C:\\HIDDEN~1", "D:\\DATA.BAK", "C:\\DOS\\EDIT.COM",
          "C:\\DOS\\BIG.DAT"}},
        // Wildcards, DOS style: "*" alone matches names without an extension.
        {{"FILES", "*.BAK"}, {"D:\\DATA.BAK", "D:\\OLD\\X.BAK"}},
        {{"FILES", "C:\\*"}, {"C:\\HIDDEN~1", "C:\\PIPE"}},
        {{"FILES", "C:\\DOS\\?DIT.*"}, {"C:\\DOS\\EDIT.COM"}},
        {{"FILES", "C:\\WIN*.*", "/NODESCEND"}, {"C:\\WINFILE.EXE"}},
        // DOSEARCH makes a name without wildcards a wildcard search: the whole name.
        {{"FILES", "WIN", "/DOSEARCH"}, {}},
        {{"FILES", "WIN.INI", "/DOSEARCH"}, {"C:\\WINDOWS\\WIN.INI"}},
        // Network drives with LANDRIVES, only them with LANDRIVESO; removable drives never.
        {{"FILES", "*.BAK", "/LANDRIVES"}, {"D:\\DATA.BAK", "D:\\OLD\\X.BAK", "F:\\NET\\REMOTE.BAK"}},
        {{"FILES", "*.BAK", "/LANDRIVESO"}, {"F:\\NET\\REMOTE.BAK"}},
        {{"FILES", "WIN", "/DRIVES=ACF", "/LANDRIVES"},
         {"C:\\WINFILE.EXE", "C:\\DOS\\WINA20.386", "C:\\WINDOWS\\WIN.INI", "F:\\WINNET.TXT"}},
        {{"FILES", "WIN", "/SKIPDRIVES=C"}, {"D:\\GAMES\\WINGS.EXE"}},
        // ENTIREDISK: the whole drive whatever the name.
        {{"FILES", "C:\\DOS\\NOTHING.XYZ", "/ENTIREDISK", "/SIZE=G1000"},
         {"C:\\AUTOEXEC.BAT", "C:\\WINFILE.EXE", "C:\\DOS\\README.TXT", "C:\\DOS\\WINA20.386", "C:\\WINDOWS\\WIN.INI",
          "C:\\WINDOWS\\SYSTEM\\VGA.DRV", "C:\\HIDDEN~1", "C:\\EMPTY.TXT", "C:\\DOS\\EDIT.COM", "C:\\DOS\\BIG.DAT",
          "C:\\RO.TXT", "C:\\PIPE"}},
        // WHERE: the name on every drive from its root, whatever directory was given.
        {{"WHERE", "C:\\UTIL\\EDIT.COM"}, {"C:\\DOS\\EDIT.COM"}},
        {{"WHERE", "X.BAK", "WIN.INI"}, {"D:\\OLD\\X.BAK", "C:\\WINDOWS\\WIN.INI"}},
    };
    Tree pc;
    for (const Case& c : cases) EXPECT_EQ(pc.foundSet(c.args), c.files) << c.args[1] << " " << c.args.back();
}

TEST(FileSelection, AttributesAndSizes) {
    struct Case {
        std::vector<std::string> options;
        std::set<std::string> files;
    };
    const std::set<std::string> root{"C:\\RO.TXT",       "C:\\HIDDEN~1", "C:\\EMPTY.TXT",
                                     "C:\\AUTOEXEC.BAT", "C:\\PIPE",     "C:\\WINFILE.EXE"};
    const Case cases[] = {
        {{}, root},  // hidden and system files are found by default
        {{"/PROTECTED"}, {"C:\\RO.TXT", "C:\\HIDDEN~1", "C:\\PIPE"}},
        {{"/NORMAL"}, {"C:\\EMPTY.TXT", "C:\\AUTOEXEC.BAT", "C:\\WINFILE.EXE"}},
        {{"/ATTRS=N"}, {"C:\\EMPTY.TXT", "C:\\AUTOEXEC.BAT", "C:\\WINFILE.EXE"}},
        {{"/ATTRS=R"}, {"C:\\RO.TXT"}},
        {{"/ATTRS=HS"}, {"C:\\HIDDEN~1", "C:\\PIPE"}},
        {{"/SIZE=E0"}, {"C:\\EMPTY.TXT", "C:\\PIPE"}},
        {{"/SIZE=L0"}, {"C:\\EMPTY.TXT", "C:\\PIPE"}},
        {{"/SIZE=G2"}, {"C:\\RO.TXT"}},
        {{"/FASTPROG"}, {"C:\\WINFILE.EXE"}},
    };
    Tree pc;
    pc.file("c/RO.TXT", 2);
    std::filesystem::permissions(pc.dir / "c/RO.TXT", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    for (const Case& c : cases) {
        std::vector<std::string> args{"FILES", "C:\\*.*", "/NODESCEND"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(pc.foundSet(args), c.files) << (c.options.empty() ? "" : c.options[0]);
    }
    // SIZE=G1000 keeps 1000 bytes and more; BIGFILES is G500000.
    EXPECT_EQ(pc.foundSet({"FILES", "C:\\DOS", "/SIZE=G1000"}), std::set<std::string>{"C:\\DOS\\BIG.DAT"});
    EXPECT_EQ(pc.foundSet({"FILES", "C:\\DOS", "/BIGFILES", "/BIGFILESIZE=999"}),
              (std::set<std::string>{"C:\\DOS\\BIG.DAT", "C:\\DOS\\EDIT.COM"}));
    EXPECT_EQ(pc.foundSet({"FILES", "C:\\DOS", "/SMALLFILES", "/SMALLFILESIZE=999"}),
              (std::set<std::string>{"C:\\DOS\\EDIT.COM", "C:\\DOS\\README.TXT", "C:\\DOS\\WINA20.386"}));
}

TEST(FileSelection, WalkIsBreadthFirstInFindOrder) {
    Tree pc;
    std::vector<std::string> order = pc.found({"FILES", "C:\\*.*", "/ATTRS=A"});
    auto depth = [](const std::string& p) { return std::count(p.begin(), p.end(), '\\'); };
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
        return depth(a) < depth(b);
    })) << "every file of a level before the next level";
    EXPECT_EQ(order.back(), "C:\\WINDOWS\\SYSTEM\\VGA.DRV");
}

TEST(FileSelection, RefusedAndMissingSpecifications) {
    Tree pc;
    RunResult bad = pc.qor({"FILES", "/SIZE=X5"});
    EXPECT_NE(bad.err.find("QOR: ERROR 16 - Invalid syntax specified for the 'SIZE' option   X5"), std::string::npos)
        << bad.err;
    EXPECT_EQ(bad.out.find("[ C:\\ ]"), std::string::npos) << "no walk after a refused SIZE";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"DESTROY"}, std::vector<std::string>{"FILES", "/NOFILESDEFAULT"}}) {
        RunResult r = pc.qor(args);
        EXPECT_EQ(r.exitCode, 1) << args[0];
        EXPECT_NE(r.err.find("QOR: ERROR 6 - No files specified for this operation"), std::string::npos) << r.err;
    }
    // DESTROY with a specification lists and deletes nothing.
    RunResult listed = pc.qor({"DESTROY", "*.BAK"});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_NE(listed.out.find("X       .BAK"), std::string::npos) << listed.out;
    EXPECT_TRUE(std::filesystem::exists(pc.dir / "d/OLD/X.BAK"));
    // BAKS: every *.BAK on every drive, directories not shown.
    RunResult baks = pc.qor({"BAKS"});
    EXPECT_NE(baks.out.find("DATA    .BAK"), std::string::npos) << baks.out;
    EXPECT_NE(baks.out.find("X       .BAK"), std::string::npos);
    EXPECT_EQ(baks.out.find("<DIR>"), std::string::npos);
}

}  // namespace

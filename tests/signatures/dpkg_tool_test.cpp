// qor-signatures over a simulated dpkg admin folder: a status file and a few .list files
// pointing at files the test makes below a root folder. The database it writes is read back
// with dbfread and Perl XBase, and used by the program search.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace qortest;
namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The literal is split after \x7f because a hex escape takes in the hex digits that follow it, and
// the E of ELF would be one of them. The length of 7 counts in the file sizes below: 993 more
// bytes make 1000.
const std::string kElf = std::string(
    "\x7f"
    "ELF\x02\x01\x01",
    7);

// The last word of Status decides which packages count here. A package on hold is still installed
// and gets its record, while "gone" gets none although its program and its .list file both exist.
const char* kStatus =
    "Package: hello\n"
    "Status: install ok installed\n"
    "Architecture: amd64\n"
    "Version: 2.10-3+deb12u1\n"
    "Description: example package based on GNU hello\n"
    " The GNU hello program produces a familiar, friendly greeting.\n"
    " .\n"
    " It is a good example.\n"
    "\n"
    "Package: libgadget1\n"
    "Status: hold ok installed\n"
    "Multi-Arch: same\n"
    "Architecture: amd64\n"
    "Version: 1:0.9\n"
    "Description: gadget library\n"
    "\n"
    "Package: gone\n"
    "Status: deinstall ok config-files\n"
    "Architecture: amd64\n"
    "Version: 1.0\n"
    "Description: removed, its configuration kept\n";

// A root folder with the files of three packages and dpkg's admin folder under var/lib/dpkg.
struct DpkgRoot {
    // This member must stay first, because root and out are built from it and members are
    // initialised in the order of their declaration.
    TempDir dir;
    fs::path root = dir / "root";
    // The constructor does not create this folder. The tool makes it on a first run, and a test
    // that wants leftovers in it has to create it beforehand.
    fs::path out = dir / "out";

    // The order matters: the files come first, then their dates are set, because writing a file
    // afterwards would give it the current time and break the DATE values the tests expect.
    DpkgRoot() {
        fs::create_directories(root / "var/lib/dpkg/info");
        writeFile(root / "var/lib/dpkg/status", kStatus);
        program("usr/bin/hello", kElf + std::string(993, 'h'));                         // 1000 bytes
        program("usr/bin/hello-greeting-with-a-long-name", "#!/bin/sh\necho hello\n");  // a script
        program("usr/bin/hello-notes", "plain text with an execute bit\n");             // no program
        writeFile(root / "usr/bin/hello-helper", "#!/bin/sh\n");                        // no execute bit
        writeFile(root / "usr/share/doc/hello/copyright", "GPL\n");                     // no program folder
        fs::create_symlink("hello", root / "usr/bin/hi");                               // a link
        program("usr/lib/x86_64-linux-gnu/gadget/gadget-probe", kElf + std::string(100, 'g'));
        program("usr/bin/gone", kElf);
        // The star stays outside any quotes so that the shell expands it. With -h the date of the
        // link "hi" itself is set, not that of the file it points to.
        runShell("touch -h -d '2021-06-15 10:00:00' " + (root / "usr/bin").string() + "/*");
        runShell("touch -d '2022-01-02 10:00:00' " + (root / "usr/lib/x86_64-linux-gnu/gadget/gadget-probe").string());
        // This list mixes folders, a link, files that are no programs and a second mention of
        // /usr/bin/hello. Of its ten entries two become records, so a path listed twice must be
        // counted once.
        list("hello", {"/.", "/usr", "/usr/bin", "/usr/bin/hello", "/usr/bin/hello-greeting-with-a-long-name",
                       "/usr/bin/hello-notes", "/usr/bin/hello-helper", "/usr/bin/hi", "/usr/share/doc/hello/copyright",
                       "/usr/bin/hello"});
        // For a package marked "Multi-Arch: same" the name of the list file carries the
        // architecture, so the tool has to find libgadget1:amd64.list for the stanza libgadget1.
        list("libgadget1:amd64", {"/usr/lib/x86_64-linux-gnu/gadget/gadget-probe"});
        list("gone", {"/usr/bin/gone"});
    }

    // Writes the content and then sets mode 0755, replacing the mode the file was created with.
    // The execute bit is what makes the tool look at a file at all, as hello-helper shows.
    void program(const std::string& relative, const std::string& content) {
        fs::create_directories((root / relative).parent_path());
        writeFile(root / relative, content);
        fs::permissions(root / relative, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
    }

    // The paths are written as on the installed system, without the test's root folder. The tool
    // has to put --root in front of them to reach the files.
    void list(const std::string& name, const std::vector<std::string>& paths) {
        std::string text;
        for (const std::string& p : paths) text += p + "\n";
        writeFile(root / "var/lib/dpkg/info" / (name + ".list"), text);
    }

    // PATH holds only bin/ of the test folder (where a test puts its own rpm), then /bin
    // for the shell that runs it.
    RunResult tool(std::vector<std::string> extra = {}) const {
        // The extra arguments go last, so a lone --outdir in the failure test really has no value
        // after it.
        std::vector<std::string> args{"--root", root.string(), "--outdir", out.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        RunOptions options;
        // The bin folder is missing unless a test makes it, so an rpm installed on the host is not
        // picked up and the messages about rpm stay the same on every machine.
        options.env["PATH"] = (dir / "bin").string() + ":/nonexistent";
        return runSignatureTool(args, options);
    }
};

// The records of a data file as dbfread reads them: one line per record, fields joined by "|".
std::string dbfreadRows(const fs::path& dbf) {
    // dbfread turns a date field into a Python date, which str() prints as 2022-01-02 and not as
    // the 20220102 stored in the file.
    const std::string script =
        "import sys, dbfread\n"
        "for r in dbfread.DBF(sys.argv[1]):\n"
        "    print('|'.join(str(r[f]) for f in ('NAME','DESC','SIZE','DATE','VERSION','PROGTYPE','PROGMETHOD')))\n";
    // The quoted 'EOF' keeps the shell from touching quotes and dollar signs in the script, and
    // the script must end in a newline so that EOF stands on its own line. Errors are sent to
    // standard output, where the failed check can show them.
    RunResult r = runShell("/usr/bin/python3 -c \"$(cat <<'EOF'\n" + script + "EOF\n)\" " + dbf.string() + " 2>&1");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return r.out;
}

// What Perl XBase finds through the index for a name: the DESC and SIZE of each record.
std::string xbaseFind(const fs::path& dbf, const fs::path& ndx, const std::string& name) {
    // find_eq only sets the starting point and fetch then runs on through the index, so the loop
    // has to stop at the first other name. Without that, HELLO would also print
    // HELLO-GREETING-WITH-A-LONG-NAME. The padding blanks are cut before the comparison, since the
    // field has a fixed width.
    const std::string script =
        "use strict; use XBase;\n"
        "my $t = XBase->new($ARGV[0]) or die XBase->errstr;\n"
        "my $c = $t->prepare_select_with_index($ARGV[1], 'NAME', 'DESC', 'SIZE') or die $t->errstr;\n"
        "$c->find_eq($ARGV[2]);\n"
        "while (my @row = $c->fetch) { $row[0] =~ s/ +$//; last if $row[0] ne $ARGV[2]; print \"$row[1]|$row[2]\\n\"; "
        "}\n";
    // The name is passed without quotes, so it must hold no blanks or shell characters.
    RunResult r = runShell("perl -e \"$(cat <<'EOF'\n" + script + "EOF\n)\" " + dbf.string() + " " + ndx.string() +
                           " " + name + " 2>&1");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return r.out;
}

// Follows one run from the status file to two independent readers: dbfread checks the records,
// XBase checks that the index leads to them. The three programs are hello, its script and
// gadget-probe.
TEST(DpkgTool, WritesOneRecordPerPackagedProgramAndReadersAgree) {
    DpkgRoot d;
    RunResult r = d.tool();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "qor-signatures: 3 programs of 2 packages written to " + d.out.string() + " (1 database file)\n");
    const std::string rows = dbfreadRows(d.out / "QORSW1.DBF");
    // In name order; the version cut to the 9 characters the search reads.
    EXPECT_EQ(
        rows,
        "GADGET-PROBE|libgadget1 - gadget library|107|2022-01-02|1:0.9|DEB|S\n"
        "HELLO|hello - example package based on GNU hello|1000|2021-06-15|2.10-3+de|DEB|S\n"
        "HELLO-GREETING-WITH-A-LONG-NAME|hello - example package based on GNU hello|21|2021-06-15|2.10-3+de|DEB|S\n");
    EXPECT_EQ(xbaseFind(d.out / "QORSW1.DBF", d.out / "QORSW1.NDX", "HELLO"),
              "hello - example package based on GNU hello|1000\n");
    EXPECT_EQ(xbaseFind(d.out / "QORSW1.DBF", d.out / "QORSW1.NDX", "HELLO-GREETING-WITH-A-LONG-NAME"),
              "hello - example package based on GNU hello|21\n");
    // A name that is not in the table must end the loop at once, wherever the index search comes
    // to rest.
    EXPECT_EQ(xbaseFind(d.out / "QORSW1.DBF", d.out / "QORSW1.NDX", "GONE"), "");
    for (const auto& entry : fs::directory_iterator(d.out))  // nothing temporary left behind
        EXPECT_TRUE(entry.path().filename() == "QORSW1.DBF" || entry.path().filename() == "QORSW1.NDX") << entry.path();
}

TEST(DpkgTool, ManyRecordsGoToMoreFilesAndTheSearchReadsThemAll) {
    DpkgRoot d;
    fs::create_directories(d.out);
    // There is no QORSW4 in between, so the cleaning up must not stop at the first missing number.
    // A leftover file would otherwise be offered to the search as part of the new database.
    writeFile(d.out / "QORSW5.DBF", "left from an earlier run");
    writeFile(d.out / "QORSW5.NDX", "left from an earlier run");
    RunResult r = d.tool({"--records-per-file", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "(3 database files)")) << r.out;
    EXPECT_FALSE(fs::exists(d.out / "QORSW5.DBF"));
    EXPECT_FALSE(fs::exists(d.out / "QORSW5.NDX"));
    // One record per file in name order puts GADGET-PROBE in QORSW1, HELLO in QORSW2 and the long
    // name in QORSW3.
    EXPECT_EQ(dbfreadRows(d.out / "QORSW2.DBF").substr(0, 6), "HELLO|");
    EXPECT_EQ(xbaseFind(d.out / "QORSW3.DBF", d.out / "QORSW3.NDX", "HELLO-GREETING-WITH-A-LONG-NAME"),
              "hello - example package based on GNU hello|21\n");

    // A simulated PC whose C: holds a copy of hello (its record is in QORSW2) and a file
    // named as the 8.3 start of gadget-probe.
    fs::create_directories(d.dir / "c/BIN");
    fs::copy_file(d.root / "usr/bin/hello", d.dir / "c/BIN/hello");
    // This file has 7 bytes where the record of GADGET-PROBE says 107, and its name is cut short.
    // It must not turn up as a second result.
    writeFile(d.dir / "c/BIN/GADGET-P", kElf);
    writeFile(d.dir / "pc.ini",
              "[machine]\nbase = bare\n[dos]\nversion = 6.20\n[drives]\nC = c\nD = " + d.out.string() + "\n");
    RunOptions options;
    options.env["QORMACHINE"] = (d.dir / "pc.ini").string();
    RunResult search = runQor({"PROGRAMS", "/INDIR=D:\\", "/DRIVES=C"}, options);
    EXPECT_EQ(search.exitCode, 0) << search.err;
    EXPECT_TRUE(contains(search.out, "  1. hello - example package based on GNU hello  C:\\BIN\\HELLO\n"))
        << search.out;
    EXPECT_FALSE(contains(search.out, "  2.")) << search.out;
}

// A good run comes first and its two files are kept in memory. Comparing bytes after each failure
// shows that nothing was rewritten, not even with the same records.
TEST(DpkgTool, FailuresLeaveTheDatabaseAsItWas) {
    DpkgRoot d;
    ASSERT_EQ(d.tool().exitCode, 0);
    const std::string table = readFile(d.out / "QORSW1.DBF");
    const std::string index = readFile(d.out / "QORSW1.NDX");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Exit code 2 stands for a command line the tool refuses, 1 for a run that fails later. The
    // first case names dpkg as the source, so the missing folder is reported itself and rpm is not
    // tried.
    const std::vector<Case> cases{
        {{"--source", "dpkg", "--admindir", (d.dir / "nowhere").string()},
         1,
         "cannot read " + (d.dir / "nowhere/status").string()},
        {{"--source", "rpm"}, 1, "cannot run rpm -qa"},
        {{"--source", "apt"}, 2, "--source takes dpkg, rpm or auto: apt"},
        {{"--records-per-file", "0"}, 2, "--records-per-file takes a whole number above 0: 0"},
        {{"--method", "NSX"}, 2, "--method takes 1 to 10 of the letters N S P D T G I: NSX"},
        {{"--frobnicate"}, 2, "unknown option: --frobnicate"},
        {{"--outdir"}, 2, "--outdir needs a value"},
    };
    for (const Case& c : cases) {
        RunResult r = d.tool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
        EXPECT_EQ(readFile(d.out / "QORSW1.DBF"), table) << c.message;
        EXPECT_EQ(readFile(d.out / "QORSW1.NDX"), index) << c.message;
    }
    writeFile(d.dir / "plain", "a file, no folder");
    // The tool is called directly here because d.tool() would put its own --outdir in front.
    RunResult r = runSignatureTool({"--root", d.root.string(), "--outdir", (d.dir / "plain").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(contains(r.err, "cannot create the folder")) << r.err;
    EXPECT_EQ(readFile(d.dir / "plain"), "a file, no folder");
}

// An rpm host: the packages come from `rpm -qa` with the tool's query format (here a stand-in
// that checks the arguments and prints what rpm would).
TEST(DpkgTool, RpmPackagesWhenThereIsNoDpkg) {
    DpkgRoot d;
    // With the status file gone the default source turns to rpm. The .list files stay where they
    // are and must not be used.
    fs::remove(d.root / "var/lib/dpkg/status");
    fs::create_directories(d.dir / "bin");
    // The script exits with 3 unless the arguments come in exactly this order. A P line gives
    // name, version and summary of a package, and the F lines after it give its files, with tabs
    // between the fields.
    writeFile(
        d.dir / "bin/rpm",
        "#!/bin/sh\n"
        "[ \"$1 $2 $3 $4\" = \"--root " +
            d.root.string() +
            " -qa --queryformat\" ] || exit 3\n"
            "printf 'P\\thello\\t1:2.12-1.fc40\\tPrints a familiar greeting\\n'\n"
            "printf 'F\\t/usr/bin/hello\\nF\\t/usr/share/doc/hello/copyright\\n'\n"
            "printf 'P\\tgadget\\t0.9-3\\tGadget tools\\nF\\t/usr/lib/x86_64-linux-gnu/gadget/gadget-probe\\n'\n");
    fs::permissions(d.dir / "bin/rpm", fs::perms::owner_all);
    RunResult r = d.tool();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Sizes and dates are the same as under dpkg, since they come from the files below the root.
    // The version 1:2.12-1.fc40 is cut to its first 9 characters, 1:2.12-1.
    EXPECT_EQ(dbfreadRows(d.out / "QORSW1.DBF"),
              "GADGET-PROBE|gadget - Gadget tools|107|2022-01-02|0.9-3|RPM|S\n"
              "HELLO|hello - Prints a familiar greeting|1000|2021-06-15|1:2.12-1.|RPM|S\n");
    fs::remove(d.dir / "bin/rpm");
    r = d.tool();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(
        contains(r.err, "no dpkg status file in " + (d.root / "var/lib/dpkg").string() + ", and cannot run rpm -qa"))
        << r.err;
}

TEST(DpkgTool, MethodOptionIsWrittenToEveryRecord) {
    DpkgRoot d;
    // Covers the spelling with an equals sign as well, and letters in lower case, which are stored
    // as NSD.
    ASSERT_EQ(d.tool({"--method=nsd", "--quiet"}).exitCode, 0);
    std::istringstream rows(dbfreadRows(d.out / "QORSW1.DBF"));
    int count = 0;
    for (std::string row; std::getline(rows, row); ++count) EXPECT_TRUE(row.ends_with("|DEB|NSD")) << row;
    // Without this count an empty table would pass, because the loop would then check nothing.
    EXPECT_EQ(count, 3);
}

}  // namespace

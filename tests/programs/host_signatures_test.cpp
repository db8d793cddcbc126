// On this host: qor-signatures over the packages dpkg installed, then the program search of
// the host's command folder and of a folder holding a changed copy of bash and a script of
// no package. Skipped where there is no dpkg.
#include "programs_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace qortest;
namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The traced entry of a path: " >> PATH^...", up to the end of its line.
std::string tracedEntry(const std::string& out, const std::string& path) {
    const std::size_t at = out.find(" >> " + path + "^");
    if (at == std::string::npos) return {};
    return out.substr(at + 4, out.find('\n', at) - at - 4);
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// "coreutils - GNU core utilities" and the version's first 9 characters, as dpkg-query tells them.
struct Packaged {
    std::string description, version;
};
Packaged packaged(const std::string& package) {
    RunResult r = runShell("dpkg-query -W -f '${binary:Summary}\\n${Version}' " + package + " 2>/dev/null");
    const std::string out = r.out;
    const std::size_t newline = out.find('\n');
    if (r.exitCode != 0 || newline == std::string::npos) return {};
    return {(package + " - " + out.substr(0, newline)).substr(0, 60), out.substr(newline + 1, 9)};
}

// The package that owns /usr/bin/NAME (listed as /bin/NAME on merged-/usr systems).
std::string ownerOf(const std::string& name) {
    for (const std::string& path : {"/usr/bin/" + name, "/bin/" + name}) {
        RunResult r = runShell("dpkg-query -S " + path + " 2>/dev/null");
        if (r.exitCode == 0) return r.out.substr(0, r.out.find(':'));
    }
    return {};
}

// The DOS path of a host folder on drive C: (the root filesystem).
std::string dosPathOf(const fs::path& host) {
    std::string dos = "C:";
    for (char c : host.string())
        dos += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return dos;
}

bool onRootFilesystem(const fs::path& path) {
    struct stat a {
    }, b{};
    return ::stat("/", &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev;
}

TEST(HostSignatures, PackagedProgramsAreIdentifiedCopiesAndLoosePrograms) {
    if (!fs::exists("/var/lib/dpkg/status") || runShell("command -v dpkg-query >/dev/null").exitCode != 0)
        GTEST_SKIP() << "no dpkg on this host";
    const std::vector<std::string> programs{"bash", "ls", "systemctl"};
    for (const std::string& name : programs)
        if (!fs::exists("/usr/bin/" + name) || ownerOf(name).empty()) GTEST_SKIP() << name << " is not packaged here";
    TempDir dir;
    if (!onRootFilesystem(dir.path())) GTEST_SKIP() << dir.path() << " is not on drive C:";

    RunResult tool = runSignatureTool({"--outdir", (dir / "db").string()});
    ASSERT_EQ(tool.exitCode, 0) << tool.err;
    ASSERT_TRUE(contains(tool.out, " programs of ")) << tool.out;

    fs::create_directories(dir / "loose");
    fs::copy_file("/usr/bin/bash", dir / "loose/bash");
    runShell("printf x >> " + (dir / "loose/bash").string());
    writeFile(dir / "loose/qor-unpackaged-script", "#!/bin/sh\necho not from a package\n");
    fs::permissions(dir / "loose/qor-unpackaged-script", fs::perms::owner_all);
    writeFile(dir / "loose/notes.txt", "not a program\n");

    RunOptions inTemp;
    inTemp.cwd = dir.path();
    // DEBUG Z traces each entry's full text, version included.
    RunResult r = runQor({"PROGRAMS", "C:\\USR\\BIN\\*.*", dosPathOf(dir / "loose") + "\\*.*",
                          "/INDIR=" + dosPathOf(dir / "db"), "/UNKNOWNSW", "/DEBUG=Z", "/NOMSG=S"},
                         inTemp);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string traced = r.out + r.err;
    for (const std::string& name : programs) {
        const Packaged p = packaged(ownerOf(name));
        ASSERT_FALSE(p.version.empty()) << name;
        const std::string size = std::to_string(fs::file_size("/usr/bin/" + name));
        // systemctl has a long name: its DOS name is an alias, so the entry shows the host path.
        const std::string path = name.size() > 8 ? "/usr/bin/" + name : "C:\\USR\\BIN\\" + upper(name);
        const std::string entry = tracedEntry(traced, path);
        EXPECT_TRUE(entry.starts_with(path + "^" + p.description + "^" + size + "^")) << name << ": " << entry;
        EXPECT_TRUE(entry.ends_with("^DEB^" + p.version)) << name << ": " << entry;
    }
    const std::string loose = dosPathOf(dir / "loose") + "\\";
    EXPECT_TRUE(tracedEntry(traced, loose + "BASH").starts_with(loose + "BASH^!OTHER^")) << r.out;
    const std::string script = (dir / "loose/qor-unpackaged-script").string();
    EXPECT_TRUE(tracedEntry(traced, script).starts_with(script + "^!OTHER^")) << r.out;
    EXPECT_FALSE(contains(r.out, "NOTES.TXT")) << r.out;

    // The program record of a long-named program holds its host folder and name.
    RunResult records = runQor({"PROGRAMS", "C:\\USR\\BIN\\*.*", "/INDIR=" + dosPathOf(dir / "db"), "/FILETYPE=DBASE",
                                "/OUTDIR=" + dosPathOf(dir.path()), "/NOMSG=S"});
    ASSERT_EQ(records.exitCode, 0) << records.err;
    RunResult read = runShell(
        "/usr/bin/python3 -c \"import dbfread; [print(r['DRIVE'], r['PATH'], r['FILENAME'], "
        "r['PROGNAME']) for r in dbfread.DBF('" +
        (dir / "QORPROG.DBF").string() + "') if r['FILENAME'] in ('systemctl', 'BASH')]\" | sort");
    EXPECT_EQ(read.out, "C: /usr/bin/ systemctl " + packaged(ownerOf("systemctl")).description +
                            "\nC: \\USR\\BIN\\ BASH " + packaged(ownerOf("bash")).description + "\n");

    // Without UNKNOWNSW the changed copy and the script are not listed at all.
    RunResult identified =
        runQor({"PROGRAMS", dosPathOf(dir / "loose") + "\\*.*", "/INDIR=" + dosPathOf(dir / "db"), "/NOMSG=S"});
    EXPECT_EQ(identified.exitCode, 0) << identified.err;
    EXPECT_FALSE(contains(identified.out, "  1.")) << identified.out;
}

}  // namespace

namespace {

// Under a profile the DOS rules stay: a long name is not looked up, and a file with an
// execute bit but no listed extension is not listed.
TEST(HostSignatures, ProfileKeepsTheDosRules) {
    Pc pc;
    pc.signatures(1, {{{"NAME", "SYSTEMCTL"}, {"DESC", "by long name"}, {"SIZE", "10"}, {"PROGMETHOD", "S"}},
                      {{"NAME", "RUN.COM"}, {"DESC", "by DOS name"}, {"SIZE", "10"}, {"PROGMETHOD", "S"}}});
    pc.file("BIN/systemctl", 10);
    pc.file("BIN/run.com", 10);
    pc.file("BIN/runme", 10);
    fs::permissions(pc.host("BIN/runme"), fs::perms::owner_all);
    fs::permissions(pc.host("BIN/systemctl"), fs::perms::owner_all);
    RunResult r = pc.qor({"PROGRAMS", "/UNKNOWNSW"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = programLines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_EQ(lines[0], "  1. by DOS name ........................ C:\\BIN\\RUN.COM");
}

}  // namespace

// What qor does on this Linux host where a DOS default would make no sense (computer ID, state
// file, progress, host paths as file arguments, disk space as df counts it), each next to a
// simulated PC that keeps the DOS rules.
#include "platform/host_defaults.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

using namespace qortest;
namespace fs = std::filesystem;

const char* const kProfile = R"([machine]
base = bare
[clock]
date = 1993-03-01
time = 13:45:00
[dos]
version = 6.20
machine_name = PC42
[drives]
C = c, total=41943040, free=10000000
)";

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string qorBinary() {
    const char* bin = std::getenv("QOR_BIN");
    return fs::absolute(bin ? bin : "build/qor").string();
}

enum class Machine { Host, Profile };

// One run of qor in `dir`, in an environment of only PATH and `env` ("NAME=value" words), as
// an ordinary user (nobody) when the tests run as root and `asUser` is set, since root's state
// file lives in /var/lib/qor. Standard output and error are pipes, not terminals.
struct Sandbox {
    TempDir dir;
    Sandbox() {
        fs::create_directories(dir / "c");
        writeFile(dir / "pc.ini", kProfile);
        fs::permissions(dir.path(), fs::perms::all);
        fs::permissions(dir / "c", fs::perms::all);
    }
    RunResult qor(Machine machine, const std::string& args, const std::string& env = "", bool asUser = false) {
        std::string command = "cd " + quoted(dir.path().string()) + " && env -i PATH=/usr/bin:/bin TZ=UTC " + env;
        if (machine == Machine::Profile) command += " QORMACHINE=" + quoted((dir / "pc.ini").string());
        if (asUser && ::geteuid() == 0) command += " setpriv --reuid=65534 --regid=65534 --clear-groups";
        return runShell(command + " " + quoted(qorBinary()) + " " + args);
    }
};

// The fields of the first line of a delimited file: "a","b",3 gives a, b, 3.
std::vector<std::string> firstRecord(const fs::path& file) {
    const std::string text = readFile(file);
    std::vector<std::string> fields;
    std::string field;
    bool quote = false;
    for (char c : text.substr(0, text.find('\r'))) {
        if (c == '"')
            quote = !quote;
        else if (c == ',' && !quote)
            fields.push_back(std::exchange(field, ""));
        else
            field += c;
    }
    fields.push_back(field);
    return fields;
}

std::string shortHostName() {
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return qor::platform::shortHostName(name, 30);
}

TEST(HostDefaults, ComputerIdStampIsTheShortHostNameOnTheHostOnly) {
    const struct {
        Machine machine;
        const char* options;
        std::string compid;
    } cases[] = {
        {Machine::Host, "", shortHostName()},
        {Machine::Host, "/COMPUTERID=PC7", "PC7"},
        {Machine::Profile, "", ""},  // a DOS PC without an ID record has no computer ID
        {Machine::Profile, "/COMPUTERID=PC7", "PC7"},
    };
    for (const auto& c : cases) {
        Sandbox box;
        const std::string out = c.machine == Machine::Host ? box.dir.path().string() : "C:\\";
        RunResult r = box.qor(c.machine, std::string("STATUS DSK /ASCII /ID /OUTDIR=") + quoted(out) + " " + c.options);
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        const fs::path file = box.dir / (c.machine == Machine::Host ? "QORINV.ASC" : "c/QORINV.ASC");
        const std::vector<std::string> fields = firstRecord(file);
        ASSERT_GE(fields.size(), 3u) << readFile(file);
        EXPECT_EQ(fields[1], c.compid) << c.options;
    }
}

TEST(HostDefaults, ShortHostNameIsUpperCaseWithoutDomainCutToTheField) {
    EXPECT_EQ(qor::platform::shortHostName("build-07.example.org", 30), "BUILD-07");
    EXPECT_EQ(qor::platform::shortHostName("vm", 30), "VM");
    EXPECT_EQ(qor::platform::shortHostName("averyveryverylonghostname", 10), "AVERYVERYV");
}

TEST(HostDefaults, StateFolderForRootAndForUsers) {
    using qor::platform::stateFolderFor;
    const std::optional<std::string> none;
    EXPECT_EQ(stateFolderFor(0, "/x/state", "/root"), "/var/lib/qor");
    EXPECT_EQ(stateFolderFor(1000, "/x/state", "/home/ann"), "/x/state/qor");
    EXPECT_EQ(stateFolderFor(1000, none, "/home/ann"), "/home/ann/.local/state/qor");
    EXPECT_EQ(stateFolderFor(1000, "relative/state", "/home/ann"), "/home/ann/.local/state/qor");
    EXPECT_EQ(stateFolderFor(1000, none, none), none);
}

// The machine's own QOR.INI is taken only where its host path names a file: a folder of that
// name, a dangling link or nothing at all gives none, a link to a file gives the path.
TEST(HostDefaults, SystemIniOnlyWhereTheFileIs) {
    TempDir dir;
    writeFile(dir / "QOR.INI", "ZIP=ARCIT\n");
    fs::create_directories(dir / "folder" / "QOR.INI");
    fs::create_symlink(dir / "QOR.INI", dir / "link.ini");
    fs::create_symlink(dir / "gone.ini", dir / "dangling.ini");
    const struct {
        const char* name;
        bool found;
    } cases[] = {{"QOR.INI", true},         {"link.ini", true},      {"qor.ini", false},
                 {"folder/QOR.INI", false}, {"dangling.ini", false}, {"missing/QOR.INI", false}};
    for (const auto& c : cases) {
        const std::string path = (dir / c.name).string();
        const std::optional<std::string> expected = c.found ? std::optional(path) : std::nullopt;
        EXPECT_EQ(qor::platform::existingHostFile(path), expected) << c.name;
    }
}

// AUTO saves its state where the user's state lives; the folder is made on the first save.
TEST(HostDefaults, AutoRunStateFileGoesToTheUsersStateFolder) {
    const struct {
        Machine machine;
        const char* env;  // with @ for the sandbox folder
        const char* options;
        const char* file;  // where the state file lands, below the sandbox
    } cases[] = {
        {Machine::Host, "HOME=@ XDG_STATE_HOME=@/xdg", "", "xdg/qor/QORAUTO.DAT"},
        {Machine::Host, "HOME=@", "", ".local/state/qor/QORAUTO.DAT"},
        {Machine::Host, "HOME=@ XDG_STATE_HOME=@/xdg", "/AUTORUNFILE=@/MINE.DAT", "MINE.DAT"},
        {Machine::Profile, "HOME=@ XDG_STATE_HOME=@/xdg", "", "c/QORAUTO.DAT"},
    };
    for (const auto& c : cases) {
        Sandbox box;
        auto fill = [&box](std::string text) {
            for (std::size_t at; (at = text.find('@')) != std::string::npos;)
                text.replace(at, 1, box.dir.path().string());
            return text;
        };
        const std::string out = c.machine == Machine::Host ? box.dir.path().string() : "C:\\";
        RunResult r =
            box.qor(c.machine, "AUTO /NOPROGRAMS /QUICKSTATUS /ASCII /OUTDIR=" + quoted(out) + " " + fill(c.options),
                    fill(c.env), true);
        EXPECT_EQ(r.exitCode, 0) << c.file << r.out << r.err;
        ASSERT_TRUE(fs::exists(box.dir / c.file)) << c.file << r.err;
        EXPECT_GE(fs::file_size(box.dir / c.file), 1332u) << c.file;
        EXPECT_FALSE(fs::exists(box.dir / "QORAUTO.DAT")) << c.file;
    }
}

// The scanner's progress line ("\r", 68 blanks, "\r", then the folder) is drawn on a terminal
// only; in a pipe or a log file the host leaves it out, while a simulated PC draws it.
TEST(HostDefaults, ProgressLineOnlyOnATerminalOnTheHost) {
    const std::string progress = "\r" + std::string(68, ' ') + "\r  [ ";
    Sandbox box;
    writeFile(box.dir / "c/ONE.TXT", "1");
    writeFile(box.dir / "tree/TWO.TXT", "2");

    RunResult host = box.qor(Machine::Host, "FILES " + quoted((box.dir / "tree").string()));
    EXPECT_EQ(host.exitCode, 0) << host.err;
    EXPECT_EQ(host.out.find(progress), std::string::npos);
    EXPECT_EQ(host.err.find(progress), std::string::npos);
    EXPECT_NE(host.out.find("TWO"), std::string::npos) << host.out;

    RunResult profile = box.qor(Machine::Profile, "FILES C:\\");
    EXPECT_EQ(profile.exitCode, 0) << profile.err;
    EXPECT_NE(profile.err.find(progress), std::string::npos) << profile.err;

    // On a terminal (script gives the run one) the host draws it, unless QUIET.
    const std::string tree = quoted((box.dir / "tree").string());
    for (const char* quiet : {"", " /QUIET"}) {
        RunResult tty =
            runShell("cd " + quoted(box.dir.path().string()) + " && env -i PATH=/usr/bin:/bin TERM=dumb script -qec " +
                     quoted(quoted(qorBinary()) + " FILES " + tree + quiet) + " /dev/null");
        EXPECT_EQ(tty.exitCode, 0) << tty.out;
        EXPECT_EQ(tty.out.find(progress) != std::string::npos, *quiet == '\0') << quiet << tty.out;
    }
}

// "/..." that is no option but an existing absolute host path is a file argument on the host.
TEST(HostDefaults, AbsoluteHostPathIsAFileArgument) {
    Sandbox box;
    writeFile(box.dir / "tree/sub/NOTE.TXT", "x");
    const std::string tree = quoted((box.dir / "tree").string());
    const struct {
        Machine machine;
        std::string args;
        bool listed;         // NOTE.TXT is in the listing
        bool invalidOption;  // message 17
    } cases[] = {
        {Machine::Host, "FILES " + tree, true, false},
        {Machine::Host, "FILES " + tree + " /QUIET", true, false},
        {Machine::Host, "FILES " + quoted((box.dir / "tree/sub/NOTE.TXT").string()), true, false},
        // The words that stay options (message 17) are left out; the rest of the line stands.
        {Machine::Host, "FILES " + quoted((box.dir / "missing").string()) + " " + tree, true, true},
        {Machine::Profile, "FILES " + tree + " C:\\", false, true},
    };
    for (const auto& c : cases) {
        RunResult r = box.qor(c.machine, c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args << r.err;
        EXPECT_EQ(r.out.find("NOTE") != std::string::npos, c.listed) << c.args << r.out;
        EXPECT_EQ(r.err.find("is an invalid option") != std::string::npos, c.invalidOption) << c.args << r.err;
    }
}

// DISKSPACE counts the host's C: as df does: used is what holds data, the percentages are of
// used + free; blocks kept for root are neither. A simulated drive keeps total = used + free.
TEST(HostDefaults, DiskSpaceAsDfCountsIt) {
    Sandbox box;
    RunResult host = box.qor(Machine::Host, "DISKSPACE /DRIVES=C /ASCII /OUTDIR=" + quoted(box.dir.path().string()));
    ASSERT_EQ(host.exitCode, 0) << host.err;
    struct statvfs vfs {};
    ASSERT_EQ(::statvfs("/", &vfs), 0);
    const double unit = static_cast<double>(vfs.f_frsize);
    const std::vector<std::string> f = firstRecord(box.dir / "QORDSKSP.ASC");
    ASSERT_EQ(f.size(), 6u) << readFile(box.dir / "QORDSKSP.ASC");
    const double total = std::stod(f[1]), used = std::stod(f[2]), free = std::stod(f[3]);
    EXPECT_DOUBLE_EQ(total, static_cast<double>(vfs.f_blocks) * unit);
    const double tolerance = 0.01 * total;  // the disk may change between the two looks
    EXPECT_NEAR(used, static_cast<double>(vfs.f_blocks - vfs.f_bfree) * unit, tolerance);
    EXPECT_NEAR(free, static_cast<double>(vfs.f_bavail) * unit, tolerance);
    EXPECT_EQ(std::stoi(f[4]), static_cast<int>(used / (used + free) * 100));
    EXPECT_EQ(std::stoi(f[5]), static_cast<int>(free / (used + free) * 100));

    RunResult profile = box.qor(Machine::Profile, "DISKSPACE /ASCII");
    ASSERT_EQ(profile.exitCode, 0) << profile.err;
    const std::vector<std::string> p = firstRecord(box.dir / "c/QORDSKSP.ASC");
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(p, (std::vector<std::string>{"C", "41943040", "31943040", "10000000", "76", "23"}));
}

// ENV writes secret values as ******** on every machine, unless NOENVMASK.
TEST(HostDefaults, EnvironmentSecretsMaskedUnlessNoEnvMask) {
    const struct {
        Machine machine;
        const char* options;
        const char* shown;
    } cases[] = {
        {Machine::Host, "", "API_TOKEN=********"},
        {Machine::Profile, "", "API_TOKEN=********"},
        {Machine::Host, "/NOENVMASK", "API_TOKEN=abc123"},
        {Machine::Profile, "/NEM", "API_TOKEN=abc123"},
    };
    for (const auto& c : cases) {
        Sandbox box;
        RunResult r = box.qor(c.machine, std::string("STATUS ENV ") + c.options, "API_TOKEN=abc123 PLAIN=visible");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(c.shown), std::string::npos) << c.options << r.out;
        EXPECT_NE(r.out.find("PLAIN=visible"), std::string::npos) << r.out;
        if (std::string(c.shown).find('*') != std::string::npos) {
            EXPECT_EQ(r.out.find("abc123"), std::string::npos);
        }
    }
}

}  // namespace

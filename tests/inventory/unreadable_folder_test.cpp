// A folder the walk cannot enter: reported once, with the progress line of that folder in
// front of the message, and the walk goes on; the progress line of the last folder is drawn
// whether the records go to the screen or to a file.
#include "inventory_test_run.h"

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace qortest;
namespace fs = std::filesystem;

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A run as an ordinary user (nobody) when the tests run as root, for whom no mode bits shut
// a folder.
RunResult runAsUser(const Pc& pc, const std::vector<std::string>& args) {
    const char* bin = std::getenv("QOR_BIN");
    std::string command = "cd " + quoted(pc.dir.path().string()) +
                          " && env -i PATH=/usr/bin:/bin TZ=UTC QORMACHINE=" + quoted(pc.profilePath().string());
    if (::geteuid() == 0) command += " setpriv --reuid=65534 --regid=65534 --clear-groups";
    command += " " + quoted(fs::absolute(bin ? bin : "build/qor").string());
    for (const std::string& arg : args) command += " " + quoted(arg);
    return runShell(command);
}

TEST(UnreadableFolder, IsReportedOnceAndTheWalkGoesOn) {
    if (::geteuid() == 0 && !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is not installed";
    Pc pc;
    pc.file("c/OPEN/SEEN.TXT");
    pc.file("c/OPEN/LAST/DEEPEST.TXT");
    pc.file("c/SHUT/HIDDEN.TXT");
    for (const char* folder : {"", "c", "a"}) ::chmod((pc.dir / folder).c_str(), 0777);
    ::chmod((pc.dir / "c/SHUT").c_str(), 0);
    const struct {
        std::vector<std::string> args;
        fs::path records;  // empty: the listing on the screen
    } cases[] = {
        {{"FILES", "C:\\"}, {}},
        {{"FILES", "C:\\", "/ASCII", "/OUTDIR=A:\\"}, pc.dir / "a/QORFILES.ASC"},
    };
    for (const auto& c : cases) {
        RunResult r = runAsUser(pc, c.args);
        const std::string what = c.args.back();
        const std::string shown = c.records.empty() ? r.out : readFile(c.records);
        EXPECT_EQ(r.exitCode, 0) << what << r.err;
        EXPECT_EQ(occurrences(r.err, "ERROR 20 - Error opening or reading file/device (C:\\SHUT\\  13)"), 1u)
            << what << r.err;
        EXPECT_NE(r.err.find("  [ C:\\SHUT\\ ]  QOR: ERROR 20"), std::string::npos) << what << r.err;
        EXPECT_NE(r.err.find("  [ C:\\OPEN\\LAST\\ ]  "), std::string::npos) << what << r.err;
        for (const char* name : {"SEEN", "DEEPEST"}) EXPECT_NE(shown.find(name), std::string::npos) << what << name;
        EXPECT_EQ(shown.find("HIDDEN"), std::string::npos) << what;
    }
    ::chmod((pc.dir / "c/SHUT").c_str(), 0755);
}

}  // namespace

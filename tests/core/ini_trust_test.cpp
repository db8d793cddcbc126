// An INI file that others could have written (a writable share's \QOR\QOR.INI, or one named
// by QORINI) still sets its plain options, but never those that run commands: VIRUSCMD,
// ZIP, VIEWER and COMMAND are refused from it with message 97.
#include "support/sim_pc.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string Ini = "NOHW\nVIRUSCMD=ECHO SCANNED\nVIEWER=ECHO\nZIP=ARC\nCOMMAND=DOIT STATUS ENV\n";

struct Share : qortest::SimPc {
    Share() : SimPc(qortest::bareDosProfile("F = f, remote\n"), {"c", "f/QOR"}) {
        cwd = dir / "c";
        fs::permissions(dir / "f", fs::perms(0755));
        fs::permissions(dir / "f" / "QOR", fs::perms(0755));
        qortest::writeFile(ini(), Ini);
        fs::permissions(ini(), fs::perms(0644));
    }
    fs::path ini() const { return dir / "f" / "QOR" / "QOR.INI"; }
    qortest::RunResult run(const std::map<std::string, std::string>& extra = {}) const {
        std::map<std::string, std::string> env = extra;
        env["QORSI2"] = "1";
        return qor({"STATUS", "ENV"}, env);
    }
};

}  // namespace

TEST(IniTrust, ALooseIniSetsPlainOptionsButNoCommands) {
    struct Case {
        const char* label;
        void (*loosen)(const Share&);
        const char* why;
    };
    const Case cases[] = {
        {"file writable by others", [](const Share& s) { fs::permissions(s.ini(), fs::perms(0666)); },
         "writable by others"},
        {"file writable by group", [](const Share& s) { fs::permissions(s.ini(), fs::perms(0664)); },
         "writable by group"},
        {"folder writable by others", [](const Share& s) { fs::permissions(s.ini().parent_path(), fs::perms(0777)); },
         "its folder is writable by others"},
        {"owned by another user", [](const Share& s) { ASSERT_EQ(chown(s.ini().c_str(), 1234, 1234), 0); },
         "owned by user 1234"},
    };
    for (const Case& c : cases) {
        if (std::string(c.label) == "owned by another user" && geteuid() != 0) continue;
        Share share;
        c.loosen(share);
        const auto r = share.run();
        const std::string all = r.out + r.err;
        EXPECT_EQ(r.exitCode, 0) << c.label << "\n" << all;
        EXPECT_NE(all.find("Option: NOHW"), std::string::npos) << c.label << "\n" << all;
        for (const char* name : {"VIRUSCMD", "VIEWER", "ZIP", "COMMAND"}) {
            EXPECT_NE(
                all.find(std::string("97 - The ") + name + " option in F:\\QOR\\QOR.INI (" + c.why + ") is refused"),
                std::string::npos)
                << c.label << " " << name << "\n"
                << all;
            EXPECT_EQ(all.find(std::string("Option: ") + name), std::string::npos) << c.label << " " << name;
        }
    }
}

TEST(IniTrust, ATrustedIniSetsItsCommandsAndANamedIniIsCheckedAlike) {
    Share share;
    auto r = share.run();
    std::string all = r.out + r.err;
    EXPECT_NE(all.find("Option: VIRUSCMD"), std::string::npos) << all;
    EXPECT_EQ(all.find(" 97 - "), std::string::npos) << all;

    qortest::writeFile(share.dir / "c" / "NAMED.INI", Ini);
    fs::permissions(share.dir / "c" / "NAMED.INI", fs::perms(0646));
    r = share.run({{"QORINI", "<C:\\NAMED.INI"}});
    all = r.out + r.err;
    EXPECT_NE(all.find("97 - The VIRUSCMD option in C:\\NAMED.INI (writable by others) is refused"), std::string::npos)
        << all;
    EXPECT_NE(all.find("Option: NOHW"), std::string::npos) << all;
}

namespace {

std::string fact(const std::string& text, const std::string& key) {
    const auto at = text.find(key + "=");
    if (at == std::string::npos) return "";
    return text.substr(at + key.size() + 1, text.find('\n', at) - at - key.size() - 1);
}

}  // namespace

// The probe for \QOR\QOR.INI on a network drive has the 2-second limit of every first touch:
// on a share whose name lookups never answer, STATUS ends within 3 seconds. The probe's child,
// killed, stays only where the kernel keeps it (a FUSE lookup already sent waits for its
// answer uninterruptibly) and goes as soon as the mount is released.
TEST(IniTrust, AShareThatHangsLookupsCostsTheProbeAtMostItsLimit) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a FUSE file system";
    const char* qor = std::getenv("QOR_BIN");
    ASSERT_NE(qor, nullptr);
    qortest::TempDir work;
    const auto script = qortest::fixture("faults/hung_ini_probe.sh");
    const auto r = qortest::runShell(
        "timeout -s KILL 90 unshare --mount --pid --fork --mount-proc --propagation private "
        "/bin/bash '" +
        script.string() + "' '" + qor + "' '" + work.path().string() + "' 2>&1");
    if (r.exitCode == 77) GTEST_SKIP() << fact(r.out, "skip");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(fact(r.out, "exit"), "0") << r.out;
    EXPECT_EQ(fact(r.out, "ended"), "yes") << r.out;
    EXPECT_LE(std::atol(fact(r.out, "elapsed_ms").c_str()), 3000) << r.out;
    EXPECT_LE(std::atol(fact(r.out, "left_while_hung").c_str()), 1) << r.out;
    EXPECT_EQ(fact(r.out, "left_after"), "0") << r.out;
}

// Walks past the kernel's path length and over long host names: a chain of folders deeper
// than PATH_MAX is listed whole, every record keeps its folder, and on the host WHERE finds
// a file by its long name.
#include "inventory_test_run.h"

#include "core/option_table.h"
#include "core/run.h"
#include "inventory/scanner.h"
#include "support/sim_pc.h"

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace qortest;
namespace fs = std::filesystem;

constexpr int kLevels = 500;  // 500 folders of 8 characters: 4,500 bytes of host path

std::string levelName(int level) {
    char name[24];
    std::snprintf(name, sizeof name, "LEVEL%03d", level);
    return name;
}

// Folders nested `kLevels` deep below `base`, each holding F.TXT, made with mkdirat and
// openat from each parent (mkdir -p of such a path fails with ENAMETOOLONG).
class Chain {
public:
    explicit Chain(const fs::path& base) : base_(base) {
        int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY);
        for (int level = 0; level < kLevels && fd >= 0; ++level) {
            const int file = ::openat(fd, "F.TXT", O_CREAT | O_WRONLY, 0644);
            if (file >= 0) {
                made_ += ::write(file, "x", 1) == 1;
                ::close(file);
            }
            ::mkdirat(fd, levelName(level).c_str(), 0755);
            const int next = ::openat(fd, levelName(level).c_str(), O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
        }
        if (fd >= 0) ::close(fd);
    }
    // Removed from the deepest folder up, each relative to its parent, before the temporary
    // folder goes (a recursive remove by path stops at PATH_MAX).
    ~Chain() {
        std::vector<int> fds{::open(base_.c_str(), O_RDONLY | O_DIRECTORY)};
        for (int level = 0; level < kLevels && fds.back() >= 0; ++level)
            fds.push_back(::openat(fds.back(), levelName(level).c_str(), O_RDONLY | O_DIRECTORY));
        for (std::size_t level = fds.size(); level-- > 0;) {
            const int fd = fds[level];
            if (fd < 0) continue;
            ::unlinkat(fd, "F.TXT", 0);
            if (level + 1 < fds.size()) ::unlinkat(fd, levelName(static_cast<int>(level)).c_str(), AT_REMOVEDIR);
            ::close(fd);
        }
    }
    int files() const { return made_; }

private:
    fs::path base_;
    int made_ = 0;
};

TEST(DeepWalk, AChainDeeperThanPathMaxIsListedWholeAndEveryRecordKeepsItsFolder) {
    Pc pc;
    pc.folder("c/DEEP");
    Chain chain(pc.dir / "c/DEEP");
    ASSERT_EQ(chain.files(), kLevels);
    static_assert(kLevels * 9 > PATH_MAX);
    RunResult r = pc.qor({"FILES", "C:\\DEEP", "/DBASE", "/OUTDIR=A:\\"});
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
    EXPECT_EQ(r.err.find("Internal error"), std::string::npos) << r.err.substr(0, 2000);
    // the deepest file's folder: "\DEEP" and 499 levels, cut with message 61
    EXPECT_NE(r.err.find("Truncated field  (rec=499,fld='DIRNAME',maxl=60,actl=4496)"), std::string::npos)
        << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
    RunResult read = python(
        "import dbfread\n"
        "t = list(dbfread.DBF('" +
        (pc.dir / "a/QORFILES.DBF").string() +
        "'))\n"
        "print(len(t), sum(1 for r in t if not r['DIRNAME']), sum(1 for r in t if r['FILENAME'] == 'F'))\n"
        "print(t[0]['DIRNAME'], t[-1]['DIRNAME'])\n");
    ASSERT_EQ(read.exitCode, 0) << read.out;
    // every file, none without its folder; the deep folders' names cut to the field with "..."
    EXPECT_EQ(read.out, std::to_string(kLevels) + " 0 " + std::to_string(kLevels) + "\n" +
                            "\\DEEP \\DEEP\\LEVEL000\\LEVEL001\\LEVEL002\\LEVEL003\\LEVEL004\\LEVEL...\n");
}

// A long host name holds the name asked for; its DOS alias does not.
struct LongName {
    std::string token = "QORLONG" + std::to_string(::getpid());
    std::string hostName = "0" + lowerCase(token) + " Notes.html";
    static std::string lowerCase(std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
};

TEST(DeepWalk, WhereFindsALongHostNameOnTheHost) {
    TempDir work;
    LongName name;
    writeFile(work / "deeper" / name.hostName, "long");
    RunOptions options;
    options.cwd = work.path();
    RunResult r = runQor({"WHERE", name.token, "/DRIVES=C"}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    if (r.err.find("Starting file scan") == std::string::npos) GTEST_SKIP() << "no C: drive on this host";
    // the listing shows the alias in the folder of the file
    EXPECT_NE(r.out.find("0QORLO~1.HTM"), std::string::npos) << r.out.substr(0, 2000);
    EXPECT_NE(r.out.find("\\DEEPER\\ ]"), std::string::npos) << r.out.substr(0, 2000);
}

TEST(DeepWalk, ASimulatedPcKeepsTheDosNamesOnly) {
    Pc pc;
    LongName name;
    pc.file("c/DEEPER/" + name.hostName);
    pc.file("c/DEEPER/README.TXT");
    EXPECT_EQ(pc.qor({"WHERE", name.token}).out.find("0QORLO~1.HTM"), std::string::npos);
    EXPECT_NE(pc.qor({"WHERE", "0QORLO"}).out.find("0QORLO~1.HTM"), std::string::npos);
}

// What the per-file callback learns of a file beyond its DOS view: the host's own name and
// its full host path, also below a folder whose host path passes PATH_MAX.
TEST(DeepWalk, FoundFilesTellTheirLongNameAndHostPath) {
    TempDir dir;
    std::filesystem::create_directories(dir / "c" / "Long Folder Name");
    writeFile(dir / "c" / "Long Folder Name" / "a long file name.text", "x");
    writeFile(dir / "c" / "PLAIN.EXE", "x");
    std::filesystem::create_directories(dir / "c" / "DEEP");
    Chain chain(dir / "c" / "DEEP");
    auto machine = profileMachine("[machine]\nbase = bare\n[drives]\nC = c\n", dir);
    qor::Run run(*machine);
    run.options.clearSwitches();
    std::vector<std::string> seen;
    std::size_t deepest = 0;
    qor::inventory::ScanRequest request;
    request.kind = qor::inventory::CommandKind::Programs;
    request.onFile = [&](qor::Run&, const qor::inventory::FoundFile& f) {
        if (f.path.find("LEVEL") != std::string::npos) {
            deepest = std::max(deepest, f.hostPath().size());
            return;
        }
        seen.push_back(f.path + " " + f.longName() + " " + f.hostPath());
    };
    stderrOf([&] { stdoutOf([&] { qor::inventory::scan(run, request); }); });
    const std::string c = (dir / "c").string();
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen,
              (std::vector<std::string>{
                  "C:\\DEEP\\F.TXT F.TXT " + c + "/DEEP/F.TXT",
                  "C:\\LONGFO~1\\ALONGF~1.TEX a long file name.text " + c + "/Long Folder Name/a long file name.text",
                  "C:\\PLAIN.EXE PLAIN.EXE " + c + "/PLAIN.EXE",
              }));
    EXPECT_EQ(deepest, c.size() + std::string("/DEEP").size() + 499 * 9 + std::string("/F.TXT").size());
}

}  // namespace

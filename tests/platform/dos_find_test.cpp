// Find first / find next over host directories: entries, attributes, sizes, dates.
#include "dos_test_support.h"
#include "platform/dos_attributes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utime.h>

using namespace qor::platform;
using qortest::DosTree;
using qortest::findAll;
using qortest::namesOf;
using qortest::writeFile;
namespace fs = std::filesystem;

namespace {

// Read-only, archive and label are left out on purpose. A search of 0 already returns read-only
// and archive files, and the label bit alone finds nothing, so these three bits bring in
// everything a listing can hold.
constexpr std::uint8_t kAll = attr::Hidden | attr::System | attr::Directory;

// Takes local time with a full year and a month from 1 to 12, and sets access and modification
// time alike. The assertion returns only from this helper, so after a failure the calling test
// goes on.
void setTime(const fs::path& path, int year, int month, int day, int hour, int minute, int second) {
    struct tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // -1 makes mktime work out whether daylight saving applied on that date. A fixed 0 would move
    // a summer time by an hour in zones that have it.
    tm.tm_isdst = -1;
    struct utimbuf times {};
    times.actime = times.modtime = mktime(&tm);
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

}  // namespace

TEST(DosFind, RootHasNoDotEntriesSubdirectoriesDo) {
    DosTree tree;
    writeFile(tree.c / "sub" / "a.txt", "a");
    auto dos = tree.mount();
    EXPECT_EQ(namesOf(findAll(*dos, "C:\\*.*", kAll)), (std::vector<std::string>{"SUB"}));
    auto inSub = findAll(*dos, "C:\\SUB\\*.*", kAll);
    EXPECT_EQ(namesOf(inSub), (std::vector<std::string>{".", "..", "A.TXT"}));
    EXPECT_EQ(inSub["."].attributes, attr::Directory);
    EXPECT_EQ(inSub[".."].attributes, attr::Directory);
    // The dot entries carry the directory attribute, so they drop out together with real
    // subdirectories when that bit is not asked for.
    EXPECT_EQ(namesOf(findAll(*dos, "C:\\SUB\\*.*", 0)), (std::vector<std::string>{"A.TXT"}));
    // A directory that does not exist already fails in findFirst, unlike an unreadable one, which
    // gives a search without entries.
    EXPECT_EQ(dos->findFirst("C:\\NOPE\\*.*", kAll), nullptr);
    EXPECT_EQ(dos->lastError(), 2);
    EXPECT_EQ(dos->findFirst("Q:\\*.*", kAll), nullptr);
}

TEST(DosFind, SearchAttributesWidenTheSearch) {
    DosTree tree;
    writeFile(tree.c / "plain.txt", "p");
    writeFile(tree.c / "locked.txt", "r");
    writeFile(tree.c / ".hidden", "h");
    fs::create_directories(tree.c / "dir");
    // Without any write permission bit the file must show as read-only, which the attribute check
    // further down expects beside the archive bit.
    chmod((tree.c / "locked.txt").c_str(), 0444);
    // A FIFO is neither a regular file nor a directory. It stands for the host objects that are
    // listed only when system files are asked for.
    ASSERT_EQ(mkfifo((tree.c / "pipe").c_str(), 0644), 0);
    auto dos = tree.mount();
    struct Case {
        std::uint8_t search;
        std::vector<std::string> names;
    } cases[] = {
        {0, {"LOCKED.TXT", "PLAIN.TXT"}},
        {attr::ReadOnly | attr::Archive, {"LOCKED.TXT", "PLAIN.TXT"}},
        {attr::Hidden, {"HIDDEN~1", "LOCKED.TXT", "PLAIN.TXT"}},
        {attr::System, {"LOCKED.TXT", "PIPE", "PLAIN.TXT"}},
        {attr::Directory, {"DIR", "LOCKED.TXT", "PLAIN.TXT"}},
        {attr::Label, {}},  // the label alone: there is none on a hard disk
        {attr::Label | attr::Directory, {"DIR", "LOCKED.TXT", "PLAIN.TXT"}},
        {kAll, {"DIR", "HIDDEN~1", "LOCKED.TXT", "PIPE", "PLAIN.TXT"}},
    };
    // The cast prints the search byte as a number; a uint8_t would come out as a character.
    for (const auto& c : cases) EXPECT_EQ(namesOf(findAll(*dos, "C:\\*.*", c.search)), c.names) << int(c.search);
    auto all = findAll(*dos, "C:\\*.*", kAll);
    EXPECT_EQ(all["PLAIN.TXT"].attributes, attr::Archive);
    EXPECT_EQ(all["LOCKED.TXT"].attributes, attr::Archive | attr::ReadOnly);
    EXPECT_EQ(all["HIDDEN~1"].attributes, attr::Archive | attr::Hidden);
    EXPECT_EQ(all["DIR"].attributes, attr::Directory);
    EXPECT_EQ(all["PIPE"].attributes, attr::Archive | attr::System);
    EXPECT_EQ(all["PIPE"].size, 0u);
    EXPECT_EQ(all["PLAIN.TXT"].size, 1u);
}

TEST(DosFind, SocketsAreSystemFilesOfSizeZero) {
    DosTree tree;
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = (tree.c / "sock").string();
    // The path must be shorter than sun_path, so that the zeroed structure still leaves a NUL
    // behind the copied bytes.
    if (path.size() >= sizeof address.sun_path) GTEST_SKIP() << "temporary path too long for a socket";
    std::copy(path.begin(), path.end(), address.sun_path);
    // bind alone creates the directory entry; nobody has to listen or connect.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    auto dos = tree.mount();
    auto all = findAll(*dos, "C:\\*.*", kAll);
    // Closing the descriptor leaves the socket's name in the directory. Here it comes after the
    // listing, so the entry is read while the socket is still open.
    close(fd);
    ASSERT_EQ(all.count("SOCK"), 1u);
    EXPECT_EQ(all["SOCK"].attributes & attr::System, attr::System);
    EXPECT_EQ(all["SOCK"].size, 0u);
}

TEST(DosFind, DosAttribXattrWins) {
    DosTree tree;
    writeFile(tree.c / "text.txt", "t");
    writeFile(tree.c / "binary.txt", "b");
    writeFile(tree.c / "junk.txt", "j");
    // The value goes in by pointer and length, so bytes behind an embedded NUL are stored too,
    // which the binary form below depends on.
    auto set = [&](const char* name, const std::string& value) {
        return setxattr((tree.c / name).c_str(), "user.DOSATTRIB", value.data(), value.size(), 0) == 0;
    };
    // The first call also probes whether the filesystem takes user attributes. The value 0x6 is
    // hidden (2) plus system (4), and it replaces the derived attributes: no archive bit is added
    // to it.
    if (!set("text.txt", "0x6")) GTEST_SKIP() << "no user extended attributes here";
    // Samba's binary form: hex text, NUL, version 3, level 3, attributes 0x22
    std::string blob("0x22\0\x03\0\x03\0\x22\0\0\0", 13);
    // The explicit length of 13 covers 4 characters of text, the NUL, two 2-byte fields and a
    // 4-byte one. Without it the string would end at the first NUL and only the text form would be
    // tested. 0x22 is archive (0x20) plus hidden (2).
    ASSERT_TRUE(set("binary.txt", blob));
    // A value that does not parse is ignored, and the file keeps the plain archive attribute it
    // would have had anyway.
    ASSERT_TRUE(set("junk.txt", "zz"));
    auto dos = tree.mount();
    auto all = findAll(*dos, "C:\\*.*", kAll);
    EXPECT_EQ(all["TEXT.TXT"].attributes, attr::Hidden | attr::System);
    EXPECT_EQ(all["BINARY.TXT"].attributes, attr::Hidden | attr::Archive);
    EXPECT_EQ(all["JUNK.TXT"].attributes, attr::Archive);
    // The stored attributes also steer the selection: both files marked hidden vanish from a plain
    // search.
    EXPECT_EQ(namesOf(findAll(*dos, "C:\\*.*", 0)), (std::vector<std::string>{"JUNK.TXT"}));
    EXPECT_EQ(dos->attributes("C:\\TEXT.TXT"), attr::Hidden | attr::System);
}

TEST(DosFind, DirectoriesMarkedBySambaAreAskedForEveryEntry) {
    DosTree tree;
    fs::create_directories(tree.c / "share");
    // Thirty files are enough to put entries beyond the first few, and f17 may come up anywhere in
    // the host's own order.
    for (int i = 0; i < 30; ++i) writeFile(tree.c / "share" / std::string("f").append(std::to_string(i)), "x");
    std::string dirValue = "0x10", fileValue = "0x2";
    // The mark sits on the directory itself, which is what makes the listing ask every entry in
    // it.
    if (setxattr((tree.c / "share").c_str(), "user.DOSATTRIB", dirValue.data(), dirValue.size(), 0) != 0)
        GTEST_SKIP() << "no user extended attributes here";
    ASSERT_EQ(setxattr((tree.c / "share" / "f17").c_str(), "user.DOSATTRIB", fileValue.data(), fileValue.size(), 0), 0);
    auto dos = tree.mount();
    auto all = findAll(*dos, "C:\\SHARE\\*.*", kAll);
    EXPECT_EQ(all["F17"].attributes, attr::Hidden);
    // Thirty files plus "." and "..".
    EXPECT_EQ(all.size(), 32u);
    EXPECT_EQ(findAll(*dos, "C:\\SHARE\\*.*", 0).count("F17"), 0u);
}

TEST(DosFind, TheAttributeServiceAlwaysReadsDosAttrib) {
    // A directory without the attribute is asked only for its first entries; the service
    // for one path asks whatever the file's place in the listing.
    DosTree tree;
    fs::create_directories(tree.c / "plain");
    for (int i = 0; i < 30; ++i) writeFile(tree.c / "plain" / std::string("f").append(std::to_string(i)), "x");
    auto dos = tree.mount();
    std::string last;
    auto search = dos->findFirst("C:\\PLAIN\\*.*", 0);
    ASSERT_TRUE(search);
    // Keeps the name handed out last, the entry least likely to be among the first ones asked.
    for (FindRecord r; search->next(r);) last = r.name;
    std::string lower = last;
    // The host names are f0 to f29, so lower-casing the DOS name gives the host name back. The
    // lambda takes unsigned char because tolower is undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string hidden = "0x2";
    // The attribute is set only after the listing has ended, so an answer remembered from the
    // listing would fail the check below.
    if (setxattr((tree.c / "plain" / lower).c_str(), "user.DOSATTRIB", hidden.data(), hidden.size(), 0) != 0)
        GTEST_SKIP() << "no user extended attributes here";
    EXPECT_EQ(dos->attributes("C:\\PLAIN\\" + last), attr::Hidden);
}

TEST(DosFind, DosAttribOfAnEntryReadsTheSameByEitherRoute) {
    DosTree tree;
    writeFile(tree.c / "marked", "m");
    writeFile(tree.c / "plain", "p");
    // The target is relative to the link's own directory, so it leads to "marked" beside it.
    fs::create_symlink("marked", tree.c / "link");
    const std::string value = "0x6";
    if (setxattr((tree.c / "marked").c_str(), "user.DOSATTRIB", value.data(), value.size(), 0) != 0)
        GTEST_SKIP() << "no user extended attributes here";
    const int dirfd = open(tree.c.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirfd, 0);
    struct Case {
        const char* name;
        bool follow;
        ssize_t length;  // -1: no attribute
    };
    // The length 3 is the text "0x6". The link gives it only when followed, because the attribute
    // belongs to the target and not to the link.
    const Case cases[] = {
        {"marked", false, 3}, {"plain", false, -1}, {"link", true, 3}, {"link", false, -1}, {"missing", false, -1}};
    for (XattrRoute start : {XattrRoute::At, XattrRoute::ProcFd}) {
        for (const Case& c : cases) {
            // Each case starts from its own copy, so a route changed in one call does not carry
            // over to the next.
            XattrRoute route = start;
            unsigned char buffer[64] = {};
            const ssize_t n = entryDosAttrib(dirfd, c.name, c.follow, buffer, sizeof buffer, route);
            EXPECT_EQ(n, c.length) << c.name << " follow " << c.follow;
            // Keeps the -1 of a missing attribute from being cast to a huge size.
            if (n > 0) {
                EXPECT_EQ(parseDosAttrib(buffer, static_cast<std::size_t>(n)), 0x6);
            }
            // A start with ProcFd must stay there. After a start with At the final route is left
            // open, and only the result counts.
            if (start == XattrRoute::ProcFd) {
                EXPECT_EQ(route, XattrRoute::ProcFd);
            }
        }
    }
    close(dirfd);
}

TEST(DosFind, DatesPackInLocalTimeAndStartIn1980) {
    DosTree tree;
    writeFile(tree.c / "new.txt", "n");
    writeFile(tree.c / "old.txt", "o");
    writeFile(tree.c / "odd.txt", "s");
    // The times are set after the files are written, since writing would renew them.
    setTime(tree.c / "new.txt", 1993, 3, 1, 13, 45, 30);
    setTime(tree.c / "old.txt", 1975, 6, 15, 10, 0, 0);
    setTime(tree.c / "odd.txt", 2026, 12, 31, 23, 59, 59);
    auto dos = tree.mount();
    auto all = findAll(*dos, "C:\\*.*", 0);
    // The date holds the year since 1980 from bit 9, the month from bit 5 and the day below: 1993
    // gives 13. The time holds hours from bit 11, minutes from bit 5 and seconds halved, so 30
    // becomes 15.
    EXPECT_EQ(all["NEW.TXT"].date, (13 << 9) | (3 << 5) | 1);
    EXPECT_EQ(all["NEW.TXT"].time, (13 << 11) | (45 << 5) | 15);
    // A year before 1980 cannot be packed, so 1975 becomes 1 January 1980 at midnight instead of
    // wrapping round.
    EXPECT_EQ(all["OLD.TXT"].date, (0 << 9) | (1 << 5) | 1);
    EXPECT_EQ(all["OLD.TXT"].time, 0);
    EXPECT_EQ(all["ODD.TXT"].date, (46 << 9) | (12 << 5) | 31);
    // Two-second steps lose the odd second: 59 / 2 gives 29.
    EXPECT_EQ(all["ODD.TXT"].time, (23 << 11) | (59 << 5) | 29);
}

TEST(DosFind, SizesAbove4GiB) {
    DosTree tree;
    fs::path big = tree.c / "big.dat";
    int fd = open(big.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // The cast comes before the shift so that it is done in off_t; 5 << 30 does not fit a 32-bit
    // int. Cut to 32 bits the size would read as 1 GiB + 123.
    const off_t size = (off_t(5) << 30) + 123;
    // ftruncate extends the file without writing data, so a filesystem with sparse files needs
    // hardly any space for it.
    bool made = ftruncate(fd, size) == 0;
    close(fd);
    if (!made) GTEST_SKIP() << "filesystem refuses a sparse 5 GiB file";
    auto dos = tree.mount();
    EXPECT_EQ(findAll(*dos, "C:\\*.*", 0)["BIG.DAT"].size, std::uint64_t(size));
    auto file = dos->open("C:\\BIG.DAT", OpenMode::Read);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), size);
    ASSERT_TRUE(file->seek(size - 1));
    EXPECT_EQ(file->tell(), size - 1);
}

TEST(DosFind, LinksToDirectoriesAreListedButNeverEntered) {
    DosTree tree;
    writeFile(tree.c / "real" / "inner.txt", "12345");
    writeFile(tree.c / "file.txt", "abc");
    fs::create_directory_symlink(tree.c / "real", tree.c / "loop");
    // This link leads back to the root, so a walk that entered links would never come to an end.
    fs::create_directory_symlink(tree.c, tree.c / "real" / "up");
    fs::create_symlink(tree.c / "file.txt", tree.c / "flink.txt");
    fs::create_symlink(tree.c / "missing", tree.c / "dangle");
    auto dos = tree.mount();
    auto all = findAll(*dos, "C:\\*.*", kAll);
    EXPECT_EQ(namesOf(all), (std::vector<std::string>{"DANGLE", "FILE.TXT", "FLINK.TXT", "LOOP", "REAL"}));
    EXPECT_EQ(all["LOOP"].attributes, attr::Archive);  // a plain file of size 0
    EXPECT_EQ(all["LOOP"].size, 0u);
    EXPECT_EQ(all["FLINK.TXT"].size, 3u);  // counts as the file it points to
    EXPECT_EQ(all["DANGLE"].size, 0u);
    EXPECT_EQ(findAll(*dos, "C:\\REAL\\*.*", kAll)["UP"].attributes, attr::Archive);
}

TEST(DosFind, UnreadableDirectoryGivesNoEntries) {
    DosTree tree;
    writeFile(tree.c / "shut" / "secret.txt", "s");
    writeFile(tree.c / "open" / "seen.txt", "s");
    // The unprivileged user must be able to pass through the directories above; otherwise the
    // readable one would look empty as well.
    chmod(tree.temp.path().c_str(), 0755);
    chmod(tree.c.c_str(), 0755);
    chmod((tree.c / "shut").c_str(), 0);
    auto dos = tree.mount();
    // Root is not held back by permission bits, so the check has to run without privileges.
    bool ok = qortest::asUnprivileged([&] {
        auto shut = dos->findFirst("C:\\SHUT\\*.*", kAll);
        FindRecord record;
        // The search itself opens but has no first entry. The readable neighbour shows that the
        // empty result comes from the mode of "shut" alone.
        return shut && !shut->next(record) && findAll(*dos, "C:\\OPEN\\*.*", 0).count("SEEN.TXT") == 1;
    });
    // Gives the permissions back before the check, so the directory can be read and removed again.
    chmod((tree.c / "shut").c_str(), 0755);
    EXPECT_TRUE(ok);
}

TEST(DosFind, MountPointsOfOtherFilesystemsAreLeftOut) {
    DosTree tree;
    fs::create_directories(tree.c / "mnt");
    writeFile(tree.c / "keep.txt", "k");
    // The mount has to be in place before the listing. It needs privileges, hence the skip.
    if (mount("qortest", (tree.c / "mnt").c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    auto dos = tree.mount();
    auto all = findAll(*dos, "C:\\*.*", kAll);
    // Unmounted before the check, because a directory in use as a mount point cannot be removed.
    umount((tree.c / "mnt").c_str());
    EXPECT_EQ(namesOf(all), (std::vector<std::string>{"KEEP.TXT"}));
}

TEST(DosFind, PatternSelectsByDosName) {
    DosTree tree;
    for (const char* name : {"qorsw1.dbf", "QORSW2.DBF", "qorsw10.dbf", "qorprog1.dbf", "readme"})
        writeFile(tree.c / "in" / name, "x");
    auto dos = tree.mount();
    // "?" stands for at most one character, so QORSW10 does not fit.
    EXPECT_EQ(namesOf(findAll(*dos, "C:\\IN\\QORSW?.DBF", 0)), (std::vector<std::string>{"QORSW1.DBF", "QORSW2.DBF"}));
    // A pattern ending in a dot selects only names without an extension.
    EXPECT_EQ(namesOf(findAll(*dos, "C:\\IN\\*.", 0)), (std::vector<std::string>{"README"}));
    EXPECT_EQ(namesOf(findAll(*dos, "C:\\IN\\qorsw10.dbf", 0)), (std::vector<std::string>{"QORSW10.DBF"}));
}

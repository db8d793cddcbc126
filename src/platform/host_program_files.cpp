/*
 * Answers questions about one host path, from its lstat or stat data or from its first bytes, and
 * wraps renaming, folder creation and running a program whose output is collected. The functions
 * share no state and need no order of calls. A failure comes back as an empty optional or false.
 */
#include "platform/host_program_files.h"

#include "platform/child_signals.h"
#include "platform/dos_time.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qor::platform {

namespace {

constexpr mode_t kAnyExecuteBit = S_IXUSR | S_IXGRP | S_IXOTH;

}  // namespace

std::optional<HostFileFacts> hostFileFacts(const std::string& hostPath) {
    struct stat st {};
    if (::lstat(hostPath.c_str(), &st) != 0) return std::nullopt;
    HostFileFacts facts;
    facts.regular = S_ISREG(st.st_mode);
    facts.executable = (st.st_mode & kAnyExecuteBit) != 0;
    facts.size = static_cast<std::uint64_t>(st.st_size);
    DosClock clock;
    const DosStamp stamp = clock.pack(st.st_mtime);
    // A DOS date holds the years since 1980 from bit 9 up, the month from bit 5 and the day below:
    // 22639 gives 44, 3 and 15, so 15 March 2024.
    facts.year = 1980 + (stamp.date >> 9);
    facts.month = (stamp.date >> 5) & 0x0F;
    facts.day = stamp.date & 0x1F;
    facts.device = static_cast<std::uint64_t>(st.st_dev);
    facts.inode = static_cast<std::uint64_t>(st.st_ino);
    return facts;
}

bool startsAsProgram(const std::string& hostPath) {
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; O_NOFOLLOW makes it fail
    // on a symbolic link, which then counts as no program.
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    char head[4] = {};
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    if (got >= 4 && std::memcmp(head,
                                "\x7f"
                                "ELF",
                                4) == 0)
        return true;
    return got >= 2 && head[0] == '#' && head[1] == '!';
}

bool isExecutableFile(const std::string& hostPath) {
    struct stat st {};
    return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & kAnyExecuteBit) != 0;
}

std::optional<std::string> programOutput(const std::vector<std::string>& argv) {
    if (argv.empty()) return std::nullopt;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on descriptor 1 does not carry O_CLOEXEC, so it stays open in the started program
    // while both original pipe ends close.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const ChildSignals signals;
    const int error = posix_spawnp(&pid, argv[0].c_str(), &actions, signals.attributes(), args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (error != 0) {
        ::close(pipeEnds[0]);
        return std::nullopt;
    }
    std::string out;
    char buffer[1 << 16];
    // Read to the end before waitpid: a child with more output than the pipe holds would otherwise
    // block while writing. The end is seen only because the parent has closed its own write end
    // above.
    for (;;) {
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0)
            out.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

bool renameHostFile(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

bool makeHostDirectory(const std::string& hostPath) {
    if (::mkdir(hostPath.c_str(), 0755) == 0) return true;
    // mkdir also fails when the path exists; stat then accepts a folder or a link to one and
    // refuses a plain file.
    struct stat st {};
    return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace qor::platform

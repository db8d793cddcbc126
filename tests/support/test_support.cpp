/*
 * Gives tests their temporary folders, file access and child processes. The run functions differ
 * only in the command and environment they assemble; runProcess() does the work for all of them:
 * it forks, feeds standard input, collects both output streams until they close or time runs out,
 * and turns the way the child ended into an exit code.
 */
#include "support/test_support.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qortest {

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "qortest.XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // make everything removable again (tests may leave read-only folders)
    for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Done before the iterator moves on, because that step opens the folder and needs the
        // permission.
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

// Binary mode keeps CR LF and other bytes exactly as given. Parent folders are created as needed.
void writeFile(const fs::path& path, const std::string& content) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream f(path, std::ios::binary);
    f << content;
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string readFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

static std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

// A fixture that is not there ends the test: without it a profile-driven test would run
// against this host instead (a walk of its whole disk).
fs::path fixture(const std::string& relative) {
    fs::path path = fs::path(envOr("QOR_FIXTURES", "tests/fixtures")) / relative;
    if (!fs::exists(path)) throw std::runtime_error("no fixture " + path.string() + " (QOR_FIXTURES names the folder)");
    return path;
}

// Unlike fixture(), this does not check that the path exists.
fs::path shared(const std::string& relative) { return fs::path(envOr("QOR_SHARED", "../shared")) / relative; }

static RunResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                            const RunOptions& options) {
    int outPipe[2], errPipe[2], inPipe[2];
    if (pipe(outPipe) || pipe(errPipe) || pipe(inPipe)) throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        setsid();  // no controlling terminal: /dev/tty is not there for the child
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        // The child must not keep the write end of its own input pipe, or it would never see the
        // end of its input.
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1], inPipe[0], inPipe[1]}) close(fd);
        // 127 is also the shell's code for a command that was not found. _exit leaves out the exit
        // handlers and buffered output copied from the parent.
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(127);
        std::vector<char*> a, e;
        for (auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        for (auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
        e.push_back(nullptr);
        // execve does not search PATH and runs after chdir, so a relative argv[0] is looked up
        // from options.cwd.
        execve(a[0], a.data(), e.data());
        _exit(127);
    }
    // While the parent held these write ends open, the reads below would never reach the end of
    // the output.
    close(outPipe[1]);
    close(errPipe[1]);
    close(inPipe[0]);
    // The whole text is written before any output is read, so it should stay within what a pipe
    // can buffer.
    if (!options.stdinText.empty()) {
        ssize_t ignored = write(inPipe[1], options.stdinText.data(), options.stdinText.size());
        (void)ignored;
    }
    // Closed even when there is no text, so that a child reading its input gets end of file at
    // once.
    close(inPipe[1]);
    RunResult r;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    int waitedMs = 0;
    char buf[65536];
    while (open > 0) {
        int n = poll(fds, 2, 100);
        if (n == 0) {
            // Only polls without any event count, and the sum is not reset by later output. With
            // 60 seconds, the 601st silent poll of 100 ms kills the child; one that keeps writing
            // does not use up its time.
            waitedMs += 100;
            if (waitedMs > options.timeoutSeconds * 1000) {
                kill(pid, SIGKILL);
                r.err += "\n[test: killed after timeout]\n";
                break;
            }
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            // A closed pipe may report POLLHUP without POLLIN, so that also has to lead to a read,
            // which then returns 0. poll skips entries whose descriptor is negative.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t got = read(fds[i].fd, buf, sizeof buf);
            if (got <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(got));
            }
        }
    }
    // After a timeout the pipes are still open here.
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gets 128 plus its number, as in a shell: SIGKILL, signal 9, gives
    // 137.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

RunResult runQor(const std::vector<std::string>& args, const RunOptions& options) {
    std::vector<std::string> argv{envOr("QOR_BIN", "build/qor")};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env{"PATH=" + envOr("PATH", "/usr/bin:/bin"), "HOME=" + envOr("HOME", "/tmp")};
    // These pass through when set, so sanitizer options and the time zone match those of the test.
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TZ"})
        if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    for (auto& [k, v] : options.env) env.push_back(k + "=" + v);
    return runProcess(argv, env, options);
}

RunResult runSignatureTool(const std::vector<std::string>& args, const RunOptions& options) {
    std::vector<std::string> argv{envOr("QOR_SIGNATURES_BIN", "build/qor-signatures")};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env{"HOME=" + envOr("HOME", "/tmp")};
    // Left out when the caller has one: with two PATH entries, a lookup would usually find the
    // first and miss the caller's.
    if (!options.env.count("PATH")) env.push_back("PATH=" + envOr("PATH", "/usr/bin:/bin"));
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TZ"})
        if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    for (auto& [k, v] : options.env) env.push_back(k + "=" + v);
    return runProcess(argv, env, options);
}

// Passes on the test's full environment, unlike the two functions above, and runs under the
// default limit of 60 seconds.
RunResult runShell(const std::string& command) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    return runProcess({"/bin/sh", "-c", command}, env, RunOptions{});
}

}  // namespace qortest

/*
 * Sets up a private PostgreSQL cluster and hands out databases in it. The constructor finds the
 * server programs, makes a folder, runs initdb, writes the settings and starts the server; most
 * steps that fail leave their reason in failure_ and end the setup there, so running() has to be
 * asked before use. Server commands go through asOwner(), which drops root, while psql() connects
 * as a client with the password.
 */
#include "support/postgres_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <stdlib.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qortest {
namespace {

// Used as both user and group id. The setpriv commands below carry the same number as text, so the
// two must change together.
constexpr unsigned Nobody = 65534;
constexpr const char* Role = "qortest";

// The bin folder of the newest PostgreSQL installed, e.g. /usr/lib/postgresql/15/bin.
std::string serverBin() {
    std::error_code ec;
    std::string best;
    int bestVersion = -1;
    // With the error code given, a missing folder yields an empty loop rather than an exception,
    // and the result stays empty.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const std::string name = entry.path().filename().string();
        const int version = std::atoi(name.c_str());
        // Versions compare as numbers: as text, "9.6" would sort after "15".
        if (version > bestVersion && fs::exists(entry.path() / "bin" / "initdb")) {
            bestVersion = version;
            best = (entry.path() / "bin").string();
        }
    }
    return best;
}

// Makes one shell word of any text. A single quote closes the string, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'.
std::string quotedArg(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

PostgresServer::PostgresServer() : bin_(serverBin()) {
    if (bin_.empty()) {
        failure_ = "no /usr/lib/postgresql/*/bin/initdb (install postgresql)";
        return;
    }
    // mkdtemp writes the final name over the X's, so it needs a buffer it may change.
    std::string pattern = (fs::temp_directory_path() / "qorpg.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    // mkdtemp makes the folder accessible to its owner only, so nobody must own it before initdb
    // can work inside.
    if (::geteuid() == 0 && ::chown(folder_.c_str(), Nobody, Nobody) != 0) {
        failure_ = "cannot give " + folder_ + " to nobody";
        return;
    }
    writeFile(fs::path(folder_) / "pw", std::string(Password) + "\n");
    if (::geteuid() == 0 && ::chown((folder_ + "/pw").c_str(), Nobody, Nobody) != 0) {
        failure_ = "cannot give the password file to nobody";
        return;
    }
    // Socket connections need the password and TCP ones are rejected. -N skips the sync to disk,
    // which a throwaway cluster can do without. The output goes to a log that the failure text
    // quotes.
    const RunResult made = asOwner(quotedArg(bin_ + "/initdb") + " -D " + quotedArg(folder_ + "/data") + " -U " + Role +
                                   " --pwfile=" + quotedArg(folder_ + "/pw") +
                                   " --auth-local=scram-sha-256 --auth-host=reject -E UTF8 --locale=C.UTF-8 -N >" +
                                   quotedArg(folder_ + "/initdb.log") + " 2>&1");
    if (made.exitCode != 0) {
        failure_ = "initdb failed: " + readFile(fs::path(folder_) / "initdb.log");
        return;
    }
    // The server reads this file after postgresql.conf, so these values win. An empty
    // listen_addresses turns TCP off.
    writeFile(fs::path(folder_) / "data" / "postgresql.auto.conf",
              "listen_addresses = ''\nunix_socket_directories = '" + folder_ +
                  "'\nmax_connections = 120\n"
                  "shared_buffers = 32MB\n");
    if (::geteuid() == 0 && ::chown((folder_ + "/data/postgresql.auto.conf").c_str(), Nobody, Nobody) != 0) {
        failure_ = "cannot give the configuration to nobody";
        return;
    }
    if (start()) watchTestProcess();
}

// A test process that dies without its destructors (a crash, a kill) leaves no server
// behind: a watcher stops it and removes its folder once the process is gone.
void PostgresServer::watchTestProcess() const {
    // The immediate mode skips a clean shutdown, as the data is deleted next anyway.
    const std::string stop = quotedArg(bin_ + "/pg_ctl") + " -D " + quotedArg(folder_ + "/data") + " -m immediate stop";
    const std::string prefix = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    // kill -0 only asks once a second whether the process exists. After a normal end the
    // destructor has removed data/, so the stop is skipped and rm finds nothing to do.
    const std::string watcher = "while kill -0 " + std::to_string(::getpid()) + " 2>/dev/null; do sleep 1; done; " +
                                "[ -d " + quotedArg(folder_ + "/data") + " ] && " + prefix + "/bin/sh -c " +
                                quotedArg(stop) + "; rm -rf " + quotedArg(folder_);
    // The watcher must not hold the pipes of runShell(), which reads until they close; hence the
    // redirections. setsid keeps it out of reach of signals sent to the test's process group.
    runShell("setsid /bin/sh -c " + quotedArg(watcher) + " </dev/null >/dev/null 2>&1 &");
}

PostgresServer::~PostgresServer() {
    if (running_) stop();
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

// The command is quoted as a whole for the inner shell, on top of the quoting of its own
// arguments. The cd comes first because nobody may have no access to the current directory.
RunResult PostgresServer::asOwner(const std::string& command) const {
    const std::string prefix = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    return runShell("cd / && " + prefix + "/bin/sh -c " + quotedArg(command));
}

// -w waits up to 60 seconds until the server is ready, so a connection can be made as soon as this
// returns true.
bool PostgresServer::start() {
    const RunResult started = asOwner(quotedArg(bin_ + "/pg_ctl") + " -D " + quotedArg(folder_ + "/data") + " -l " +
                                      quotedArg(folder_ + "/server.log") + " -w -t 60 start >/dev/null 2>&1");
    running_ = started.exitCode == 0;
    if (!running_) failure_ = "pg_ctl start failed: " + readFile(fs::path(folder_) / "server.log");
    return running_;
}

bool PostgresServer::stop() {
    const RunResult stopped = asOwner(quotedArg(bin_ + "/pg_ctl") + " -D " + quotedArg(folder_ + "/data") +
                                      " -m fast -w -t 60 stop >/dev/null 2>&1");
    running_ = false;
    return stopped.exitCode == 0;
}

// A host that begins with a slash is a socket folder to libpq. The values are not quoted, so a
// name or folder with a blank would break the string.
std::string PostgresServer::conninfo(const std::string& database) const {
    return "host=" + folder_ + " dbname=" + database + " user=" + Role + " password=" + Password;
}

// The folder goes into the host parameter because its slashes cannot stand in the authority part
// of a URI.
std::string PostgresServer::uri(const std::string& database) const {
    return std::string("postgresql://") + Role + ":" + Password + "@/" + database + "?host=" + folder_;
}

// Error messages are merged into standard output, so callers find them in the result's out, not in
// err. -X keeps a user's psqlrc from changing the format.
RunResult PostgresServer::psql(const std::string& database, const std::string& sql) const {
    return runShell("PGPASSWORD=" + quotedArg(Password) + " psql -X -A -t -q -v ON_ERROR_STOP=1 -h " +
                    quotedArg(folder_) + " -U " + Role + " -d " + quotedArg(database) + " -c " + quotedArg(sql) +
                    " 2>&1");
}

std::string PostgresServer::newDatabase() {
    // The process id and a counter make the name, such as t4711_1 and then t4711_2; it needs no
    // quoting in SQL.
    const std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(++databases_);
    const RunResult made = psql("postgres", "CREATE DATABASE " + name);
    if (made.exitCode != 0) ADD_FAILURE() << "CREATE DATABASE " << name << ": " << made.out;
    return name;
}

PostgresServer& sharedPostgres() {
    // Built on the first call and destroyed at normal program exit, which stops the server.
    static PostgresServer server;
    return server;
}

}  // namespace qortest

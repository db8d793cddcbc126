// Where this Linux host puts something sensible in place of a DOS default that makes no
// sense on it. A simulated PC keeps the DOS rules: every answer here is "none" for it.
#pragma once

#include "platform/machine.h"

#include <optional>
#include <string>

namespace qor::platform {

class HostDefaults {
public:
    virtual ~HostDefaults() = default;

    // The computer ID when no option, ID record or LAN name gives one: the short host name,
    // upper case.
    virtual std::optional<std::string> computerId() { return std::nullopt; }

    // The host path of the autorun state file when no option names one.
    virtual std::optional<std::string> stateFile() { return std::nullopt; }
    // Makes the folder of stateFile() (and its parents) when there is one; false when it
    // cannot be made.
    virtual bool makeStateFolder() { return true; }

    // The host folder of the runs kept while their database server is not reached, when no
    // option names one: "spool" in the state file's folder.
    virtual std::optional<std::string> spoolFolder() { return std::nullopt; }

    // The host path of the machine's own QOR.INI, read with the local one; none when the
    // machine has none.
    virtual std::optional<std::string> systemIni() { return std::nullopt; }

    // Whether a progress line or progress dots written to `stream` are drawn. A DOS screen
    // always shows them; the host only when the stream is a terminal, since on a log file
    // every redraw would be one more line of noise.
    virtual bool drawsProgress(ConsoleStream /*stream*/) { return true; }

    // The DOS path of a command-line word that names an existing absolute host path
    // ("/usr/share/doc" gives "C:\USR\SHARE\DOC"); none when it names none.
    virtual std::optional<std::string> pathArgument(const std::string& /*word*/) { return std::nullopt; }
};

// This Linux host's answers; `files` is the host's DOS view of its drives.
class LinuxHostDefaults : public HostDefaults {
public:
    explicit LinuxHostDefaults(DosFileSystem& files) : files_(files) {}

    std::optional<std::string> computerId() override;
    std::optional<std::string> stateFile() override;
    bool makeStateFolder() override;
    std::optional<std::string> spoolFolder() override;
    std::optional<std::string> systemIni() override;
    bool drawsProgress(ConsoleStream stream) override;
    std::optional<std::string> pathArgument(const std::string& word) override;

private:
    DosFileSystem& files_;
    std::optional<bool> drawsOn_[2];  // per stream, asked once: a run never changes its streams
};

// The folder of the state file for a user: /var/lib/qor for root (uid 0), else
// $XDG_STATE_HOME/qor, else $HOME/.local/state/qor; none when neither variable helps.
std::optional<std::string> stateFolderFor(unsigned uid, const std::optional<std::string>& xdgStateHome,
                                          const std::optional<std::string>& home);

// `path` when it names a regular file (a link to one too), else none.
std::optional<std::string> existingHostFile(const std::string& path);

// The short form of a host name (up to the first dot), upper case, at most `width` characters.
std::string shortHostName(const std::string& hostName, std::size_t width);

}  // namespace qor::platform

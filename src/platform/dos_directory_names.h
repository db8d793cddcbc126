// The names of host directories in the DOS view: the DOS name of every host name, and the
// host name a DOS path component stands for (8.3 name, alias or the host name in any
// case), with what the run has learnt of each directory kept in a NameCache.
#pragma once

#include "platform/dos_name_cache.h"

#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace qor::platform {

class HostDirectoryNames {
public:
    HostDirectoryNames() : cache_(std::make_shared<NameCache>()) {}

    // The DOS names of the names of `hostDir`, in the same order; aliases are kept for the run.
    std::vector<std::string> dosNames(const std::string& hostDir, const std::vector<std::string>& names);
    // The host name in `hostDir` that an upper-case DOS component names, if any.
    std::optional<std::string> match(const std::string& hostDir, const std::string& component);
    // The DOS name of the host entry `hostName` of `hostDir`.
    std::string dosNameOf(const std::string& hostDir, const std::string& hostName);
    // The host directory that the first `count` upper-case DOS components of `parts` name
    // below the host directory `root`; none when one is missing or not a directory. A path
    // resolved once is kept for the run and checked with one stat when asked again (a
    // directory renamed or removed since is resolved anew).
    std::optional<std::string> directory(const std::string& root, const std::vector<std::string>& parts,
                                         std::size_t count);

    const std::shared_ptr<NameCache>& cache() const { return cache_; }

private:
    std::optional<std::string> matchByListing(const std::string& hostDir, const std::string& component,
                                              const struct stat* known);
    const DirectorySnapshot* settledListing(const std::string& hostDir, struct stat& st, bool& statted) const;
    bool readSnapshot(const std::string& hostDir, const struct stat& st, DirectorySnapshot& snap);

    std::shared_ptr<NameCache> cache_;  // shared with the searches, which outlive no run
};

}  // namespace qor::platform

// What a found file tells of itself on the host: its own name and its host path.
#include "inventory/scanner.h"
#include "platform/dos_host_paths.h"
#include "platform/dos_names.h"

namespace qor::inventory {

const std::string& HostFolder::path() const {
    if (!path_) path_ = files_.hostPath(node_.directoryText()).value_or("");
    return *path_;
}

const std::string& FoundFile::longName() const {
    const std::string& host = record.hostName;
    if (host.empty() || platform::dosnames::equalsIgnoringCase(host, record.name)) return record.name;
    return host;
}

std::string FoundFile::hostPath() const {
    if (!hostFolder || hostFolder->path().empty()) return {};
    return platform::joinHost(hostFolder->path(), record.hostName.empty() ? record.name : record.hostName);
}

}  // namespace qor::inventory

/*
 * Folds, joins and splits host path text, and asks the host whether a path exists or is a
 * directory. The text helpers compare and cut plain characters, so they rely on the form
 * normalHostPath gives: no trailing slash, except for "/" itself.
 */
#include "platform/dos_host_paths.h"

#include <climits>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace qor::platform {

std::string normalHostPath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path.empty() ? "." : path, ec);
    // Folding is textual and follows no links: "/a/link/.." becomes "/a" wherever the link points.
    // If absolute() fails, the path is folded as given and may stay relative.
    std::string out = (ec ? std::filesystem::path(path) : absolute).lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out.empty() ? "." : out;
}

std::string joinHost(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

std::vector<std::string> splitHost(const std::string& relative) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < relative.size()) {
        std::size_t slash = relative.find('/', i);
        if (slash == std::string::npos) slash = relative.size();
        // Empty components are dropped, so "a//b/" gives "a" and "b".
        if (slash > i) out.push_back(relative.substr(i, slash - i));
        i = slash + 1;
    }
    return out;
}

std::optional<std::string> hostPathBelow(const std::string& root, const std::string& path) {
    if (root == "/") return path.size() > 1 ? path.substr(1) : std::string();
    if (path == root) return std::string();
    // The slash test keeps "/database" from counting as below "/data": its character at index 5 is
    // "b".
    if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/')
        return path.substr(root.size() + 1);
    return std::nullopt;
}

bool isHostDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool existsOnHost(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string workingDirectory() {
    std::string buffer(PATH_MAX, '\0');
    if (!::getcwd(buffer.data(), buffer.size())) return {};
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

}  // namespace qor::platform

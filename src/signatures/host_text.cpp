/*
 * Reads a host file to its end in 64 KB pieces; an empty file gives an empty string, while a
 * failed open or a read error midway gives none.
 */
#include "signatures/host_text.h"

#include "platform/file.h"

namespace qor::signatures {

std::optional<std::string> readHostText(const std::string& hostPath) {
    std::unique_ptr<platform::File> file = platform::openHostFile(hostPath, platform::OpenMode::Read);
    if (!file) return std::nullopt;
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const std::int64_t got = file->read(buffer, sizeof buffer);
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

}  // namespace qor::signatures

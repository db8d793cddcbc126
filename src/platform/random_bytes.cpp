#include "platform/random_bytes.h"

#include <sys/random.h>

#include <cerrno>

namespace qor::platform {

std::optional<std::string> randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = getrandom(bytes.data() + got, count - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    return bytes;
}

}  // namespace qor::platform

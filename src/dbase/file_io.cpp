/*
 * Moves whole blocks between memory and a platform file at a given offset; each call seeks first,
 * so it does not depend on the file's earlier position.
 */
#include "dbase/file_io.h"

#include "platform/file.h"

namespace qor::dbase {

bool readExactly(platform::File& file, std::int64_t offset, void* buffer, std::size_t count) {
    if (!file.seek(offset)) return false;
    auto* at = static_cast<char*>(buffer);
    while (count > 0) {
        // A read may deliver fewer bytes than asked, so the loop continues behind the part already
        // filled.
        std::int64_t got = file.read(at, count);
        if (got <= 0) return false;
        at += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeAt(platform::File& file, std::int64_t offset, const void* data, std::size_t count) {
    return file.seek(offset) && file.write(data, count);
}

}  // namespace qor::dbase

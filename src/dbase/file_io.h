// Whole reads and writes at an offset of a platform file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qor::platform {
class File;
}

namespace qor::dbase {

// False when the file ends before count bytes or a read fails.
bool readExactly(platform::File& file, std::int64_t offset, void* buffer, std::size_t count);
bool writeAt(platform::File& file, std::int64_t offset, const void* data, std::size_t count);

}  // namespace qor::dbase

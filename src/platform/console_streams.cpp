#include "platform/console_streams.h"

#include <iostream>

namespace qor::platform {

// Through the C++ streams, so that everything written goes out in one order, whatever wrote it.
void writeStandardStream(ConsoleStream stream, std::string_view text) {
    std::ostream& out = stream == ConsoleStream::Error ? std::cerr : std::cout;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
}

}  // namespace qor::platform

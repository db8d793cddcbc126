// Reads text lines from an open file, at most 498 characters at a time.
#pragma once

#include "platform/file.h"

#include <string>
#include <string_view>

namespace qor {
struct Run;
}

namespace qor::core {

class LineReader {
public:
    // `name` is the file's name for the read-error message.
    LineReader(Run& run, platform::File& file, std::string name = {});

    // The next line without its line feed, cut to `limit` characters; a line of more than
    // 498 characters comes back in pieces of 498. False at the end of the file, and after a
    // read error, which reports message 19. A limit above 499 is an internal error and is
    // taken as 499.
    bool next(std::string& out, int limit = 499);
    // Whether the line next() gave last ended with a line feed: not the file's last line
    // when no line feed ends it, nor a piece of a longer line.
    bool endedWithLineFeed() const { return lineFeed_; }

private:
    bool fill();
    int get();  // next byte, -1 at the end or after an error

    Run& run_;
    platform::File& file_;
    std::string name_;
    std::string buffer_;
    std::size_t position_ = 0;
    bool end_ = false;
    bool lineFeed_ = false;
};

}  // namespace qor::core

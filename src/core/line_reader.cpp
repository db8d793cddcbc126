// Text lines from an open file: at most 498 characters a read, the line feed dropped, a CR
// before it too (binary opens), whatever bytes the file holds.
#include "core/line_reader.h"

#include "core/messages.h"
#include "core/run.h"

namespace qor::core {
namespace {

constexpr std::size_t PieceLength = 498;
constexpr int LimitCeiling = 499;
constexpr std::size_t ChunkBytes = 4096;

}  // namespace

LineReader::LineReader(Run& run, platform::File& file, std::string name)
    : run_(run), file_(file), name_(std::move(name)) {}

bool LineReader::fill() {
    buffer_.resize(ChunkBytes);
    std::int64_t got = file_.read(buffer_.data(), buffer_.size());
    position_ = 0;
    if (got < 0) {
        buffer_.clear();
        std::string what = "filelineread, read error";
        if (!name_.empty()) what += " on " + name_;
        report(run_, msg::ReadError, what);
        return false;
    }
    buffer_.resize(static_cast<std::size_t>(got));
    if (got == 0) end_ = true;
    return got > 0;
}

int LineReader::get() {
    if (position_ >= buffer_.size()) {
        if (end_ || !fill()) return -1;
    }
    return static_cast<unsigned char>(buffer_[position_++]);
}

bool LineReader::next(std::string& out, int limit) {
    if (limit > LimitCeiling) {
        reportInternalError(run_, "sub", 1301);
        limit = LimitCeiling;
    }
    out.clear();
    bool any = false;
    bool lineFeed = false;
    while (out.size() < PieceLength) {
        int c = get();
        if (c < 0) break;
        any = true;
        if (c == '\n') {
            lineFeed = true;
            break;
        }
        out += static_cast<char>(c);
    }
    // A line of exactly 498 characters ends here, not with an empty line after it.
    if (!lineFeed && out.size() == PieceLength) {
        int after = get();
        if (after >= 0 && after != '\n') --position_;  // get() just moved past it
    }
    lineFeed_ = lineFeed;
    if (!any) return false;
    if (!out.empty() && out.back() == '\r') out.pop_back();
    if (limit >= 0 && out.size() > static_cast<std::size_t>(limit)) {
        out.resize(static_cast<std::size_t>(limit));
    }
    if (limit < 0) out.clear();
    return true;
}

}  // namespace qor::core

#include "dbase/index.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "dbase/file_io.h"
#include "dbase/ndx_layout.h"
#include "dbase/table.h"
#include "platform/file.h"

namespace qor::dbase {

namespace {

constexpr std::size_t kMaxDepth = 64;
// Pages kept in memory (about 530 bytes each): an index of up to half a megabyte, such as
// the signature database of a Linux host's packages (500 pages), is read once per run; the
// program search seeks it for every candidate file of a walk.
constexpr std::size_t kCachedPages = 1024;

bool readPageBytes(platform::File& file, std::uint32_t number, unsigned char* bytes) {
    return readExactly(file, static_cast<std::int64_t>(number) * static_cast<std::int64_t>(kPageSize), bytes,
                       kPageSize);
}

// The entry key compared over the search key's length: <0, 0, >0.
int comparePrefix(std::string_view entryKey, std::string_view search) {
    std::size_t n = std::min(entryKey.size(), search.size());
    return std::memcmp(entryKey.data(), search.data(), n);
}

// First entry of the page whose key is not below the search key; count when none. The
// entries of a page stand in key order, so the search halves.
int lowerBound(const NdxPage& page, std::string_view search) {
    int low = 0, high = page.count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (comparePrefix(page.key(middle), search) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Said for most candidates of a program search: the text is made in one piece.
Result notFound(const std::string& path, std::string_view key) {
    constexpr std::string_view what = ": no entry for the key '";
    std::string text;
    text.reserve(path.size() + what.size() + key.size() + 1);
    text.append(path).append(what).append(key).push_back('\'');
    return {ErrorCode::NotFound, std::move(text)};
}

}  // namespace

struct Index::State {
    using PagePtr = std::shared_ptr<const NdxPage>;
    std::unique_ptr<platform::File> file;
    std::string path;
    NdxHeader header;
    std::uint32_t pagesInFile = 0;
    struct Frame {
        PagePtr page;  // shared with the cache: a step down copies no page
        int at = 0;
    };
    std::vector<Frame> trail;                 // from the root down to the current leaf
    std::vector<bool> leavesSeen;             // leaves reached since the last seek or first
    std::vector<std::uint32_t> leavesMarked;  // the leaves set in leavesSeen, to clear them
    std::unordered_map<std::uint32_t, PagePtr> cache;
    bool eof = false;
    std::uint64_t pageReads = 0;  // pages read from the file (cache misses)

    Result error(ErrorCode code, const std::string& what) const { return {code, path + ": " + what}; }

    bool positioned() const {
        return !trail.empty() && trail.back().page->leaf && trail.back().at < trail.back().page->count;
    }

    Result load(std::uint32_t number, PagePtr& page) {
        if (number < 1 || number >= pagesInFile)
            return error(ErrorCode::BadIndex, "page " + std::to_string(number) + " lies outside the file (" +
                                                  std::to_string(pagesInFile) + " pages)");
        if (auto hit = cache.find(number); hit != cache.end()) {
            page = hit->second;
            return {};
        }
        auto fresh = std::make_shared<NdxPage>();
        fresh->number = number;
        ++pageReads;
        if (!readPageBytes(*file, number, fresh->bytes.data()))
            return error(ErrorCode::ReadFailed, "cannot read page " + std::to_string(number));
        if (Result r = decodeNdxPage(header, path, *fresh); !r) return r;
        if (cache.size() >= kCachedPages) cache.clear();
        page = cache.emplace(number, std::move(fresh)).first->second;
        return {};
    }

    // Goes down from a page to a leaf, at each level to the first entry not below the search
    // key (the leftmost entry when leftmost).
    Result descend(std::uint32_t number, std::string_view search, bool leftmost) {
        while (true) {
            if (trail.size() >= kMaxDepth)
                return error(ErrorCode::BadIndex, "the index is deeper than " + std::to_string(kMaxDepth) + " levels");
            for (const Frame& above : trail)
                if (above.page->number == number)
                    return error(ErrorCode::BadIndex, "page cycle at page " + std::to_string(number));
            Frame frame;
            if (Result r = load(number, frame.page); !r) return r;
            frame.at = leftmost ? 0 : lowerBound(*frame.page, search);
            if (frame.page->leaf) {
                if (leavesSeen[number])
                    return error(ErrorCode::BadIndex, "page " + std::to_string(number) + " is reached twice");
                leavesSeen[number] = true;
                leavesMarked.push_back(number);
                trail.push_back(std::move(frame));
                return {};
            }
            number = frame.page->child(frame.at);
            trail.push_back(std::move(frame));
        }
    }

    // Moves to the next entry in key order, past empty leaves; eof after the last.
    Result advance() {
        while (!trail.empty()) {
            Frame& top = trail.back();
            ++top.at;
            if (top.page->leaf) {
                if (top.at < top.page->count) return {};
                trail.pop_back();
            } else if (top.at <= top.page->count) {
                if (Result r = descend(top.page->child(top.at), {}, true); !r) return r;
                if (positioned()) return {};
                --trail.back().at;  // an empty leaf: the next round steps past it
            } else {
                trail.pop_back();
            }
        }
        eof = true;
        return {};
    }

    void restart() {
        trail.clear();
        if (leavesSeen.size() != pagesInFile) leavesSeen.assign(pagesInFile, false);
        for (const std::uint32_t leaf : leavesMarked) leavesSeen[leaf] = false;
        leavesMarked.clear();
        eof = false;
    }

    Result settle() {
        if (positioned()) return {};
        if (!trail.empty()) --trail.back().at;
        return advance();
    }
};

Index::Index() : s_(std::make_unique<State>()) {}
Index::~Index() = default;
Index::Index(Index&& other) noexcept : s_(std::move(other.s_)) { other.s_ = std::make_unique<State>(); }
Index& Index::operator=(Index&& other) noexcept {
    if (this != &other) std::swap(s_, other.s_);
    return *this;
}

Result Index::open(const std::string& hostPath) {
    close();
    State next;
    next.path = hostPath;
    next.file = platform::openHostFile(hostPath, platform::OpenMode::Read);
    if (!next.file) return next.error(ErrorCode::OpenFailed, std::string("cannot open (") + std::strerror(errno) + ")");
    std::int64_t size = next.file->size();
    if (size < 0) return next.error(ErrorCode::ReadFailed, "cannot read the file size");
    std::array<unsigned char, kPageSize> page{};
    if (size >= static_cast<std::int64_t>(kPageSize) && !readPageBytes(*next.file, 0, page.data()))
        return next.error(ErrorCode::ReadFailed, "cannot read the header");
    if (Result r = decodeNdxHeader(page.data(), size, hostPath, next.header); !r) return r;
    next.pagesInFile =
        static_cast<std::uint32_t>(std::min<std::int64_t>(size / static_cast<std::int64_t>(kPageSize), 0xFFFFFFFF));
    next.eof = true;
    *s_ = std::move(next);
    return {};
}

Result Index::close() {
    bool closed = !s_->file || s_->file->close();
    std::string path = s_->path;
    *s_ = State();
    if (!closed) return {ErrorCode::WriteFailed, path + ": cannot close"};
    return {};
}

bool Index::isOpen() const { return s_->file != nullptr; }
const std::string& Index::hostPath() const { return s_->path; }
int Index::keyLength() const { return s_->header.keyLength; }
const std::string& Index::expression() const { return s_->header.expression; }
bool Index::eof() const { return s_->eof; }
std::uint64_t Index::pageReads() const { return s_->pageReads; }

Result Index::seek(std::string_view key) {
    State& s = *s_;
    if (!s.file) return s.error(ErrorCode::NotOpen, "no open index");
    std::string_view search = key.substr(0, static_cast<std::size_t>(s.header.keyLength));
    s.restart();
    Result r = s.descend(s.header.root, search, false);
    if (r) r = s.settle();
    if (!r) {
        s.restart();
        s.eof = true;
        return r;
    }
    if (s.eof || comparePrefix(s.trail.back().page->key(s.trail.back().at), search) != 0) return notFound(s.path, key);
    return {};
}

Result Index::first() {
    State& s = *s_;
    if (!s.file) return s.error(ErrorCode::NotOpen, "no open index");
    s.restart();
    Result r = s.descend(s.header.root, {}, true);
    if (r) r = s.settle();
    if (!r) {
        s.restart();
        s.eof = true;
        return r;
    }
    return s.eof ? s.error(ErrorCode::EndOfFile, "the index is empty") : Result{};
}

Result Index::next() {
    State& s = *s_;
    if (!s.file) return s.error(ErrorCode::NotOpen, "no open index");
    if (s.eof || !s.positioned()) return s.error(ErrorCode::EndOfFile, "end of index");
    Result r = s.advance();
    if (!r) {
        s.restart();
        s.eof = true;
        return r;
    }
    return s.eof ? s.error(ErrorCode::EndOfFile, "end of index") : Result{};
}

std::int32_t Index::recordNumber() const {
    if (!s_->positioned()) return 0;
    const auto& top = s_->trail.back();
    std::uint32_t record = top.page->record(top.at);
    return record > 0x7FFFFFFFu ? 0 : static_cast<std::int32_t>(record);
}

std::string Index::key() const {
    if (!s_->positioned()) return {};
    const auto& top = s_->trail.back();
    return std::string(top.page->key(top.at));
}

namespace {

Result readEntryRecord(Index& index, Table& table) {
    std::int32_t record = index.recordNumber();
    if (record < 1) return {ErrorCode::BadIndex, index.hostPath() + ": an entry points at no record"};
    return table.goTo(record);
}

}  // namespace

Result seekRecord(Index& index, Table& table, std::string_view key) {
    Result r = index.seek(key);
    if (!r) return r;
    return readEntryRecord(index, table);
}

Result nextRecord(Index& index, Table& table) {
    Result r = index.next();
    if (!r) return r;
    return readEntryRecord(index, table);
}

}  // namespace qor::dbase

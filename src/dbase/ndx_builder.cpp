/*
 * Lays sorted entries out as a tree of fixed-size pages. writeIndexFile creates the file and runs
 * writeTree, which cuts the entries into leaves and stacks interior levels on them, each page
 * going out through PageWriter. Pages are numbered from 1 in the order written, so a child's
 * number is known before its parent is built. The header goes to page 0 last, because the root and
 * the page count are settled only then. Nodes point into the sorted vector, which must stay
 * unchanged until the tree is done.
 */
#include "dbase/ndx_builder.h"

#include <cerrno>
#include <cstring>

#include "dbase/dbf_header.h"
#include "platform/file.h"

namespace qor::dbase {

namespace {

// A page of a level being built, as its parent sees it.
struct Node {
    std::uint32_t page = 0;
    // Null only for the single leaf of an empty index, which never gets a parent to read it.
    const IndexEntry* last = nullptr;  // the highest key below the page
};

// Splits count items into groups of at most capacity, as even as they can be.
std::vector<std::size_t> groupSizes(std::size_t count, std::size_t capacity) {
    // Ten items at capacity 4 make three groups of 4, 3 and 3. No items still make one empty
    // group, so an empty index gets a root leaf. Even sizes also matter for interior pages: six
    // children at capacity 5 become 3 and 3, where filling greedily would leave a parent with one
    // child and no key.
    std::size_t groups = count == 0 ? 1 : (count + capacity - 1) / capacity;
    std::vector<std::size_t> sizes(groups, count / groups);
    for (std::size_t i = 0; i < count % groups; ++i) ++sizes[i];
    return sizes;
}

class PageWriter {
public:
    PageWriter(platform::File& file, const NdxHeader& header) : file_(file), header_(header) {}

    // Before a write this is the number the page will get; after the last write it equals the page
    // count, header page included.
    std::uint32_t nextPage() const { return next_; }

    bool writeLeaf(const IndexEntry* entries, std::size_t count) {
        // Zero filling leaves the left page pointers at 0, and a 0 in the first entry is how
        // decodeNdxPage recognises a leaf.
        std::array<unsigned char, kPageSize> page{};
        putU32(page.data(), static_cast<std::uint32_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            unsigned char* at = entry(page, i);
            putU32(at + 4, static_cast<std::uint32_t>(entries[i].record));
            std::memcpy(at + 8, entries[i].key.data(), static_cast<std::size_t>(header_.keyLength));
        }
        return write(page);
    }

    // Children's pages each with the highest key below it, the last child with its pointer only.
    bool writeInterior(const Node* children, std::size_t count) {
        std::array<unsigned char, kPageSize> page{};
        // The count covers keys, not children: three children give a count of 2 and three
        // pointers. A search key above both keys then ends at position 2, the last child.
        putU32(page.data(), static_cast<std::uint32_t>(count - 1));
        for (std::size_t i = 0; i < count; ++i) {
            unsigned char* at = entry(page, i);
            putU32(at, children[i].page);
            if (i + 1 < count)
                std::memcpy(at + 8, children[i].last->key.data(), static_cast<std::size_t>(header_.keyLength));
        }
        return write(page);
    }

private:
    unsigned char* entry(std::array<unsigned char, kPageSize>& page, std::size_t i) const {
        return page.data() + 4 + i * static_cast<std::size_t>(header_.entrySize);
    }
    bool write(const std::array<unsigned char, kPageSize>& page) {
        if (!file_.seek(static_cast<std::int64_t>(next_) * static_cast<std::int64_t>(kPageSize)) ||
            !file_.write(page.data(), page.size()))
            return false;
        ++next_;
        return true;
    }

    platform::File& file_;
    // The caller's header, whose root is not yet set while pages are written; only keyLength and
    // entrySize are read here.
    const NdxHeader& header_;
    std::uint32_t next_ = 1;
};

// Leaves first, then each interior level over the one below, until one page remains: the root.
bool writeTree(PageWriter& writer, const NdxHeader& header, const std::vector<IndexEntry>& sorted,
               std::uint32_t& root) {
    const auto keysPerPage = static_cast<std::size_t>(header.keysPerPage);
    std::vector<Node> level;
    std::size_t at = 0;
    for (std::size_t size : groupSizes(sorted.size(), keysPerPage)) {
        // The page number must be taken before writeLeaf, which advances it.
        Node node{writer.nextPage(), size > 0 ? &sorted[at + size - 1] : nullptr};
        if (!writer.writeLeaf(sorted.data() + at, size)) return false;
        level.push_back(node);
        at += size;
    }
    // With 4 keys a page, 30 entries fill leaves 1 to 8; groups of up to 5 children then give
    // pages 9 and 10, and page 11 over those two is the root.
    while (level.size() > 1) {
        std::vector<Node> parents;
        at = 0;
        for (std::size_t size : groupSizes(level.size(), keysPerPage + 1)) {
            Node node{writer.nextPage(), level[at + size - 1].last};
            if (!writer.writeInterior(level.data() + at, size)) return false;
            parents.push_back(node);
            at += size;
        }
        level = std::move(parents);
    }
    root = level.front().page;
    return true;
}

}  // namespace

Result writeIndexFile(const std::string& hostPath, NdxHeader header, const std::vector<IndexEntry>& sorted) {
    auto file = platform::openHostFile(hostPath, platform::OpenMode::Create);
    if (!file) return {ErrorCode::OpenFailed, hostPath + ": cannot create (" + std::strerror(errno) + ")"};
    PageWriter writer(*file, header);
    bool written = writeTree(writer, header, sorted, header.root);
    header.pages = writer.nextPage();
    auto page = encodeNdxHeader(header);
    written = written && file->seek(0) && file->write(page.data(), page.size()) && file->flush();
    // close stands first in the condition so that it runs even after a failed write, and its own
    // failure counts as well.
    if (!file->close() || !written)
        return {ErrorCode::WriteFailed, hostPath + ": cannot write the index (" + std::strerror(errno) + ")"};
    return {};
}

}  // namespace qor::dbase

/*
 * Converts the header page and the entry pages of an index between bytes and structs. headerForKey
 * and encodeNdxHeader serve the building of a file, decodeNdxHeader and decodeNdxPage the reading
 * of one. A page's bytes must pass through decodeNdxPage before its accessors are used, since that
 * call sets the entry size and key length they compute positions from. The accessors check no
 * bounds themselves and rely on the limits enforced while decoding.
 */
#include "dbase/ndx_layout.h"

#include <cstring>

#include "dbase/dbf_header.h"

namespace qor::dbase {

namespace {

Result indexError(const std::string& path, const std::string& what) {
    return {ErrorCode::BadIndex, path + ": " + what};
}

}  // namespace

NdxHeader headerForKey(int keyLength, std::string expression, bool unique) {
    NdxHeader header;
    header.keyLength = keyLength;
    // Eight bytes for page pointer and record number, then the key rounded up to a multiple of 4:
    // a 10-character key takes 12, making an entry of 20.
    header.entrySize = 8 + (keyLength + 3) / 4 * 4;
    // The 8 bytes held back are the entry count and the extra pointer after an interior page's
    // last entry. Entries of 20 bytes give 504 / 20 = 25 keys.
    header.keysPerPage = static_cast<int>((kPageSize - 8) / static_cast<std::size_t>(header.entrySize));
    header.unique = unique;
    header.expression = std::move(expression);
    return header;
}

Result decodeNdxHeader(const unsigned char* page, std::int64_t fileSize, const std::string& path, NdxHeader& header) {
    // This has to come before the fields are read: for a file shorter than one page, Index::open
    // passes a page it never filled.
    if (fileSize < static_cast<std::int64_t>(2 * kPageSize))
        return indexError(path, "file too short for an index (" + std::to_string(fileSize) + " bytes)");
    header.root = readU32(page);
    header.pages = readU32(page + 4);
    header.keyLength = readU16(page + 12);
    header.keysPerPage = readU16(page + 14);
    header.keyType = readU16(page + 16);
    header.entrySize = readU16(page + 18);
    header.unique = page[22] != 0 || page[23] != 0;
    const char* expression = reinterpret_cast<const char*>(page + 24);
    // The length is bounded by the page end, so text without a terminating zero is not read past
    // it.
    header.expression.assign(expression, strnlen(expression, kPageSize - 24));
    while (!header.expression.empty() && header.expression.back() == ' ') header.expression.pop_back();
    while (!header.expression.empty() && header.expression.front() == ' ') header.expression.erase(0, 1);

    if (header.keyType != 0) return indexError(path, "the index key is not a character key");
    if (header.keyLength < 1 || header.keyLength > kMaxKeyLength)
        return indexError(
            path, "key length " + std::to_string(header.keyLength) + " is outside 1-" + std::to_string(kMaxKeyLength));
    // An entry must hold its whole key, and a full page its count and last pointer too. The
    // product is taken in size_t because two 16-bit values can overflow an int.
    if (header.entrySize < header.keyLength + 8 || header.keysPerPage < 1 ||
        static_cast<std::size_t>(header.keysPerPage) * static_cast<std::size_t>(header.entrySize) + 8 > kPageSize)
        return indexError(path, std::to_string(header.keysPerPage) + " keys of " + std::to_string(header.entrySize) +
                                    " bytes do not fit a page");
    std::int64_t pagesInFile = fileSize / static_cast<std::int64_t>(kPageSize);
    // Page 0 is the header and cannot be the root. The limit comes from the file size, not the
    // stored page count; a partial last page does not count, so 1300 bytes make 2 pages.
    if (header.root < 1 || header.root >= pagesInFile)
        return indexError(path, "root page " + std::to_string(header.root) + " lies outside the file (" +
                                    std::to_string(pagesInFile) + " pages)");
    return {};
}

std::array<unsigned char, kPageSize> encodeNdxHeader(const NdxHeader& header) {
    std::array<unsigned char, kPageSize> page{};
    putU32(page.data(), header.root);
    putU32(page.data() + 4, header.pages);
    putU16(page.data() + 12, static_cast<std::uint16_t>(header.keyLength));
    putU16(page.data() + 14, static_cast<std::uint16_t>(header.keysPerPage));
    putU16(page.data() + 16, static_cast<std::uint16_t>(header.keyType));
    putU16(page.data() + 18, static_cast<std::uint16_t>(header.entrySize));
    page[22] = header.unique ? 1 : 0;
    // One byte beyond the 24 before the text is reserved, so a zero always ends the expression;
    // longer ones are cut to 487 characters.
    std::size_t length = std::min(header.expression.size(), kPageSize - 25);
    std::memcpy(page.data() + 24, header.expression.data(), length);
    return page;
}

std::uint32_t NdxPage::child(int i) const { return readU32(entry(i)); }
std::uint32_t NdxPage::record(int i) const { return readU32(entry(i) + 4); }
// The view points into this page's bytes and lasts only as long as the page; it spans the full key
// length, trailing blanks included.
std::string_view NdxPage::key(int i) const {
    return {reinterpret_cast<const char*>(entry(i) + 8), static_cast<std::size_t>(keyLength)};
}

Result decodeNdxPage(const NdxHeader& header, const std::string& path, NdxPage& page) {
    std::uint32_t count = readU32(page.bytes.data());
    // Compared unsigned, before the conversion to int, so a huge count cannot turn negative and
    // pass.
    if (count > static_cast<std::uint32_t>(header.keysPerPage))
        return indexError(path, "page " + std::to_string(page.number) + " holds " + std::to_string(count) +
                                    " keys, more than the " + std::to_string(header.keysPerPage) + " a page holds");
    page.count = static_cast<int>(count);
    page.entrySize = header.entrySize;
    page.keyLength = header.keyLength;
    page.leaf = readU32(page.bytes.data() + 4) == 0;
    return {};
}

}  // namespace qor::dbase

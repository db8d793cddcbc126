// The bytes of a .NDX file: a 512-byte header page, then 512-byte pages of entries. An entry
// is a left page pointer (4 bytes), a record number (4) and the key; a leaf's entries point
// at records, an interior page's at pages, with one more page pointer after its last entry.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "dbase/result.h"

namespace qor::dbase {

inline constexpr std::size_t kPageSize = 512;
inline constexpr int kMaxKeyLength = 100;

struct NdxHeader {
    std::uint32_t root = 1;
    std::uint32_t pages = 2;  // pages in the file, the header page included
    int keyLength = 0;
    int keysPerPage = 0;
    int keyType = 0;  // 0 character
    int entrySize = 0;
    bool unique = false;
    std::string expression;
};

// Entry size and keys per page for a character key of that length.
NdxHeader headerForKey(int keyLength, std::string expression, bool unique);

// Checks the header page against the file: key length, entry size, keys per page, root.
Result decodeNdxHeader(const unsigned char* page, std::int64_t fileSize, const std::string& path, NdxHeader& header);
std::array<unsigned char, kPageSize> encodeNdxHeader(const NdxHeader& header);

struct NdxPage {
    std::uint32_t number = 0;
    std::array<unsigned char, kPageSize> bytes{};
    int count = 0;
    bool leaf = true;
    int entrySize = 0;
    int keyLength = 0;

    const unsigned char* entry(int i) const {
        return bytes.data() + 4 + static_cast<std::size_t>(i) * static_cast<std::size_t>(entrySize);
    }
    std::uint32_t child(int i) const;   // i from 0 to count on an interior page
    std::uint32_t record(int i) const;  // i below count on a leaf
    std::string_view key(int i) const;
};

// Reads the entry count and kind of a page; more keys than a page holds is an error.
Result decodeNdxPage(const NdxHeader& header, const std::string& path, NdxPage& page);

}  // namespace qor::dbase

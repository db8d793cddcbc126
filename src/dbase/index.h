// A dBASE III single-key index (.NDX) on a character field: open, seek, step forward in key
// order, create. Equal keys stand in ascending record-number order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dbase/result.h"

namespace qor::dbase {

class Table;

class Index {
public:
    Index();
    ~Index();
    Index(Index&&) noexcept;
    Index& operator=(Index&&) noexcept;
    Index(const Index&) = delete;
    Index& operator=(const Index&) = delete;

    // Opens an existing index after checking its header against the file.
    Result open(const std::string& hostPath);
    // Builds an index of the table on one character field (keyExpression is the field's name),
    // replacing any file of that name, and leaves it open. Moves the table's current record.
    Result create(const std::string& hostPath, Table& table, std::string_view keyExpression, bool unique = false);
    Result close();
    bool isOpen() const;
    const std::string& hostPath() const;

    // Positions on the first entry whose key starts with the search key (a key shorter than
    // the key length matches as a prefix; trailing blanks count). NotFound when none does;
    // the index then stands on the next greater entry, or at the end (eof()).
    Result seek(std::string_view key);
    Result first();  // the first entry in key order; EndOfFile when the index is empty
    Result next();   // the following entry; EndOfFile after the last
    bool eof() const;
    std::int32_t recordNumber() const;  // record of the current entry; 0 when none
    std::string key() const;            // key of the current entry; "" when none

    int keyLength() const;
    // Pages read from the file since it was opened (pages found in the page cache not counted).
    std::uint64_t pageReads() const;
    const std::string& expression() const;  // the key expression as stored, blanks trimmed

private:
    struct State;
    std::unique_ptr<State> s_;
};

// Seek through the index and read the record found into the table's buffer.
Result seekRecord(Index& index, Table& table, std::string_view key);
// Step the index and read the record it reaches.
Result nextRecord(Index& index, Table& table);

}  // namespace qor::dbase

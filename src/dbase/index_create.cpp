// Building an index of a table on one character field.
#include <algorithm>
#include <cctype>

#include "dbase/index.h"
#include "dbase/ndx_builder.h"
#include "dbase/table.h"
#include "platform/letter_case.h"

namespace qor::dbase {

namespace {

// Blanks are dropped everywhere, not only at the ends, and each remaining character goes through
// upperLetter before the field lookup.
std::string fieldNameOf(std::string_view expression) {
    std::string name;
    for (char c : expression)
        if (c != ' ') name.push_back(platform::upperLetter(c));
    return name;
}

// Entries come out in ascending record order, which the stable sort in create relies on.
Result collectKeys(Table& table, int field, std::vector<IndexEntry>& entries) {
    entries.clear();
    entries.reserve(static_cast<std::size_t>(table.recordCount()));
    for (std::int32_t record = 1; record <= table.recordCount(); ++record) {
        if (Result r = table.goTo(record); !r) return r;
        // The text must fill the field's whole width, trailing blanks included: writeLeaf copies
        // that many bytes from each key without looking at its size.
        entries.push_back({table.fieldText(field), record});
    }
    return {};
}

}  // namespace

Result Index::create(const std::string& hostPath, Table& table, std::string_view keyExpression, bool unique) {
    // Closing comes before the checks, so a create that fails leaves the index closed rather than
    // on its former file.
    close();
    std::string name = fieldNameOf(keyExpression);
    int field = table.fieldByName(name);
    if (!table.isOpen() || field < 0)
        return {ErrorCode::BadField,
                hostPath + ": the key '" + std::string(keyExpression) + "' is no field of " + table.hostPath()};
    const FieldInfo& info = table.field(field);
    if (info.type != 'C' || info.width > kMaxKeyLength)
        return {ErrorCode::BadField, hostPath + ": the key field " + name + " is not a character field of 1-" +
                                         std::to_string(kMaxKeyLength) + " characters"};
    std::vector<IndexEntry> entries;
    if (Result r = collectKeys(table, field, entries); !r) return r;
    // Equal keys keep their ascending record order because the sort is stable. std::string
    // compares bytes as unsigned values, the same order memcmp gives when a seek halves a page.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const IndexEntry& a, const IndexEntry& b) { return a.key < b.key; });
    // Of equal neighbours std::unique keeps the first, so a key held by records 3 and 7 stays with
    // record 3. This works only on sorted entries.
    if (unique)
        entries.erase(std::unique(entries.begin(), entries.end(),
                                  [](const IndexEntry& a, const IndexEntry& b) { return a.key == b.key; }),
                      entries.end());
    if (Result r = writeIndexFile(hostPath, headerForKey(info.width, name, unique), entries); !r) return r;
    return open(hostPath);
}

}  // namespace qor::dbase

// The record buffer of the open dataset: the field definitions and the values of the record
// being built.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qor::output {

inline constexpr int MaxFields = 100;
inline constexpr int MaxRecordSize = 4000;
inline constexpr std::size_t MaxTextLength = 299;  // a text of 300 characters is refused

struct FieldDef {
    std::string name;  // upper case, at most 10 characters
    char type = 'C';   // written type: C, N or D
    int width = 1;
    int decimals = 0;
};

struct RecordBuffer {
    std::vector<FieldDef> fields;
    int recordSize = 0;
    std::array<char, MaxFields> marks{};  // 0: no value in this record, else C, N or D
    std::array<std::string, MaxFields> texts;
    std::array<std::int64_t, MaxFields> numbers{};
    std::string path;  // the full DOS path of the file the record reports, when it reports one
    // The host file the record names, for the writers that carry host names (set on the
    // host only, see record_host_file.h): its full host path and its own (long) name.
    std::string hostPath;
    std::string longName;

    bool hasValue(std::size_t slot) const { return marks[slot] != 0; }
    void clearDefinitions() {
        marks.fill(0);
        for (auto& t : texts) t.clear();
        fields.clear();
        recordSize = 0;
        path.clear();
    }
    void clearValues() {
        for (std::size_t i = 0; i < fields.size() && i < marks.size(); ++i) {
            marks[i] = 0;
            texts[i].clear();
        }
        path.clear();
        hostPath.clear();
        longName.clear();
    }
};

}  // namespace qor::output

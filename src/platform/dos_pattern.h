// DOS wildcard matching of find first / find next on 8.3 names.
#pragma once

#include <string>
#include <string_view>

namespace qor::platform {

class DosPattern {
public:
    // `pattern` is the last component of a find-first path: "*.*", "QORSW?.DBF", "*.".
    explicit DosPattern(std::string_view pattern);
    // True when the entry matches: its DOS name against the pattern as DOS compares them
    // (name and extension fields, "*" filling its field with "?"); a pattern without
    // wildcards also matches the host name ignoring case.
    bool matches(std::string_view dosName, std::string_view hostName) const;
    bool matchesAll() const { return all_; }

private:
    std::string fields_;   // 11 characters: 8 name, 3 extension
    std::string literal_;  // the pattern upper-cased when it holds no wildcard
    bool wild_ = false;
    bool all_ = false;
};

}  // namespace qor::platform

/*
 * Runs rpm with a query format and parses what it prints. The format and the parser are a pair:
 * the parser gives each F line to the package of the last accepted P line, so it depends on the
 * order in which the format prints them.
 */
#include "signatures/rpm_database.h"

#include "platform/host_program_files.h"

#include <string_view>

namespace qor::signatures {

// The doubled backslashes leave \t and \n for rpm itself to expand. Epoch 1, version 2.3 and
// release 4 print as "1:2.3-4", and without an epoch as "2.3-4". The square brackets repeat the F
// line for each file name.
const char* const kRpmQueryFormat =
    "P\\t%{NAME}\\t%|EPOCH?{%{EPOCH}:}:{}|%{VERSION}-%{RELEASE}\\t%{SUMMARY}\\n[F\\t%{FILENAMES}\\n]";

namespace {

// The fields of a line split at tabs; the last field keeps any tab it holds.
std::vector<std::string_view> fields(std::string_view line, std::size_t count) {
    // A line with too few tabs gives fewer than `count` fields, so the caller must check the size
    // before it indexes.
    std::vector<std::string_view> out;
    while (out.size() + 1 < count) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) break;
        out.push_back(line.substr(0, tab));
        line.remove_prefix(tab + 1);
    }
    out.push_back(line);
    return out;
}

}  // namespace

std::vector<InstalledPackage> parseRpmQuery(const std::string& text) {
    std::vector<InstalledPackage> packages;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline is still parsed.
        if (end == std::string::npos) end = text.size();
        const std::string_view line = std::string_view(text).substr(start, end - start);
        start = end + 1;
        if (line.starts_with("P\t")) {
            const std::vector<std::string_view> f = fields(line.substr(2), 3);
            if (f.size() < 3 || f[0].empty()) continue;
            packages.push_back({std::string(f[0]), std::string(f[1]), std::string(f[2]), {}});
        } else if (line.starts_with("F\t") && !packages.empty() && line.size() > 2 && line[2] == '/') {
            packages.back().files.emplace_back(line.substr(2));
        }
    }
    return packages;
}

RpmRead readRpmDatabase(const std::string& root) {
    RpmRead result;
    std::vector<std::string> argv{"rpm"};
    if (!root.empty()) argv.insert(argv.end(), {"--root", root});
    argv.insert(argv.end(), {"-qa", "--queryformat", kRpmQueryFormat});
    const std::optional<std::string> out = platform::programOutput(argv);
    if (!out) {
        result.error = "cannot run rpm -qa";
        return result;
    }
    result.packages = parseRpmQuery(*out);
    return result;
}

}  // namespace qor::signatures

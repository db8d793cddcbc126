// A simulated PC for the program search tests: drive C: in a temporary folder, an input
// directory C:\IN for the databases, and small signature databases and program tables
// written with the project's dBASE library.
#pragma once

#include "dbase/index.h"
#include "dbase/table.h"
#include "support/capture.h"
#include "support/sim_pc.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qortest {

// One record: the values by field name; fields the table lacks are ignored.
using Row = std::vector<std::pair<std::string, std::string>>;

inline void writeTable(const std::filesystem::path& path, const std::vector<qor::dbase::FieldSpec>& fields,
                       const std::vector<Row>& rows) {
    qor::dbase::Table t;
    ASSERT_TRUE(t.create(path.string(), fields)) << path;
    for (const Row& row : rows) {
        t.blankRecord();
        for (const auto& [name, value] : row) {
            const int ref = t.fieldByName(name);
            if (ref < 0) continue;
            const char type = t.field(ref).type;
            if (type == 'N')
                t.replaceInteger(ref, std::stoll(value));
            else if (type == 'D')
                std::copy(value.begin(), value.end(), t.recordBuffer() + t.field(ref).offset);
            else
                t.replaceText(ref, value);
        }
        ASSERT_TRUE(t.append());
    }
    ASSERT_TRUE(t.close());
}

// The signature layout of the independent fixture, with PRODNO, COMPNO, PROGTYPE and TIME.
inline std::vector<qor::dbase::FieldSpec> signatureFields() {
    return {{"NAME", 'C', 15, 0},  {"DESC", 'C', 60, 0},    {"SIZE", 'N', 10, 0},       {"SIZEVAR", 'N', 6, 0},
            {"DATE", 'D', 8, 0},   {"VERSION", 'C', 9, 0},  {"PROGMETHOD", 'C', 12, 0}, {"PRODNO", 'N', 8, 0},
            {"COMPNO", 'N', 8, 0}, {"PROGTYPE", 'C', 8, 0}, {"TIME", 'C', 5, 0}};
}

inline std::vector<qor::dbase::FieldSpec> programTableFields() {
    return {{"progname", 'C', 15, 0}, {"descrip", 'C', 60, 0}, {"compmethod", 'C', 1, 0}, {"dirmethod", 'C', 1, 0},
            {"size", 'N', 12, 0},     {"version", 'C', 15, 0}, {"prodno", 'N', 6, 0}};
}

struct Pc : SimPc {
    explicit Pc(const std::string& extraProfile = "")
        : SimPc(
              "[machine]\nbase = bare\n[clock]\ndate = 1993-03-01\ntime = 13:45:00\n"
              "[dos]\nversion = 6.20\n[drives]\nC = c\n" +
                  extraProfile,
              {"c/IN"}) {}
    // A path on drive C:.
    std::filesystem::path host(const std::string& relative) const { return dir / "c" / relative; }
    std::filesystem::path in(const std::string& name) const { return host("IN/" + name); }

    // A file of `size` bytes with the modification date given (YYYY-MM-DD).
    void file(const std::string& relative, std::uint64_t size, const std::string& date = "1992-01-01") {
        std::filesystem::create_directories(host(relative).parent_path());
        std::ofstream(host(relative)) << std::string(size, 'x');
        runShell("touch -d '" + date + " 12:30:00' '" + host(relative).string() + "'");
    }

    void signatures(int n, const std::vector<Row>& rows,
                    const std::vector<qor::dbase::FieldSpec>& fields = signatureFields()) {
        writeTable(in("QORSW" + std::to_string(n) + ".DBF"), fields, rows);
    }
    void programTable(int n, const std::vector<Row>& rows) {
        writeTable(in("QORPROG" + std::to_string(n) + ".DBF"), programTableFields(), rows);
    }

    RunResult qor(std::vector<std::string> args) const {
        args.push_back("/INDIR=C:\\IN");
        return SimPc::qor(args);
    }
};

// The lines of the report that name a found program ("  1. ...").
inline std::vector<std::string> programLines(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        const std::string line = out.substr(start, end - start);
        if (line.size() > 4 && line[3] == '.' && line[4] == ' ') lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace qortest

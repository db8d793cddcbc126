// Build tool: makes the documents that come from the program's tables.
//   qor_docs manual PAGE      rewrite the generated command and option lists of PAGE in place
//   qor_docs completion FILE  write the bash completion script to FILE
#include "app/manual_page.h"
#include "app/shell_completion.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

bool readText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// Written to a temporary file beside the target and renamed over it, so that a failed run
// never leaves half a page.
bool writeText(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!(out << text) || !out.flush()) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

int updateManual(const std::string& path) {
    std::string page;
    if (!readText(path, page)) {
        std::cerr << "qor_docs: cannot read " << path << "\n";
        return 1;
    }
    const std::string updated = qor::app::withGeneratedLists(page);
    if (updated == page) return 0;
    if (!writeText(path, updated)) {
        std::cerr << "qor_docs: cannot write " << path << "\n";
        return 1;
    }
    std::cout << "qor_docs: updated the generated lists of " << path << "\n";
    return 0;
}

int writeCompletion(const std::string& path) {
    std::string old;
    const std::string script = qor::app::bashCompletion();
    if (readText(path, old) && old == script) return 0;
    if (!writeText(path, script)) {
        std::cerr << "qor_docs: cannot write " << path << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc == 3 ? argv[1] : "";
    if (what == "manual") return updateManual(argv[2]);
    if (what == "completion") return writeCompletion(argv[2]);
    std::cerr << "usage: qor_docs manual PAGE | completion FILE\n";
    return 2;
}

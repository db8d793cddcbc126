// Every recipe of README.md, docs/guide.md, docs/unattended.md and the EXAMPLES of the manual
// page runs as written, so a recipe that stops working fails here.
//
// The recipes run in a sandbox: a temporary folder that is the C: drive of a profile based on
// this host (so /srv/inv, /var/lib/qor and the state file all land inside it, and a walk of
// "every drive" walks only the sandbox), with `qor` on PATH as the built binary. Per kind:
//   sh      the block as a bash script (set -e);
//   cron    the command of each schedule line;
//   ini     the ExecStart= of a service unit, or, for a QOR.INI, a run that reads it
//           (MAKESHELL INI, which writes no output file);
//   python  the script with /usr/bin/python3, /srv/ taken as the sandbox's;
//   roff    each command line (.B inside .RS/.RE) of the manual's EXAMPLES.
// Run by root, the recipes run as nobody. Other blocks (output samples, timer units) hold no
// command line. A block that cannot run
// here carries a marker line "recipe: not run (reason)" (after "#", ";" or roff's '.\"').
// A recipe passes when it exits 0 and reports no ERROR message; ERROR 67 (no programs to
// search for) is allowed in recipes that run the program search, as no signature database
// is installed here.
#include "support/screen.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace {

using namespace qortest;
namespace fs = std::filesystem;

struct Recipe {
    std::string document;
    int line = 0;      // where the block starts
    std::string kind;  // sh, cron, ini, python, roff
    std::string text;
};

fs::path sourceTree() {
    const char* fixtures = std::getenv("QOR_FIXTURES");
    return fs::path(fixtures ? fixtures : "tests/fixtures").parent_path().parent_path();
}

std::string trimmedLeft(const std::string& s) { return s.substr(std::min(s.find_first_not_of(' '), s.size())); }

// The fenced blocks of a Markdown file (```kind ... ```), indented ones too.
std::vector<Recipe> markdownBlocks(const std::string& document) {
    std::vector<Recipe> blocks;
    const std::vector<std::string> lines = linesOf(readFile(sourceTree() / document));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string fence = trimmedLeft(lines[i]);
        if (fence.rfind("```", 0) != 0) continue;
        const std::size_t indent = lines[i].size() - fence.size();
        Recipe block{document, static_cast<int>(i + 1), fence.substr(3), ""};
        for (++i; i < lines.size() && trimmedLeft(lines[i]).rfind("```", 0) != 0; ++i)
            block.text += (lines[i].size() >= indent ? lines[i].substr(indent) : trimmedLeft(lines[i])) + "\n";
        blocks.push_back(block);
    }
    return blocks;
}

// The command lines of the manual page's EXAMPLES: each .B line between .RS and .RE, with a
// '.\" recipe: ...' marker before the .RS belonging to it.
std::vector<Recipe> manualExamples() {
    std::vector<Recipe> blocks;
    const std::vector<std::string> lines = linesOf(readFile(sourceTree() / "docs/qor.1"));
    bool inExamples = false, inDisplay = false;
    std::string marker;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.rfind(".SH", 0) == 0) inExamples = l == ".SH EXAMPLES";
        if (!inExamples) continue;
        if (l.rfind(".\\\" recipe:", 0) == 0) marker = l.substr(4) + "\n";
        if (l == ".RS") inDisplay = true;
        if (l == ".RE") {
            inDisplay = false;
            marker.clear();
        }
        if (inDisplay && l.rfind(".B ", 0) == 0) {
            std::string command = l.substr(3);
            for (std::size_t at; (at = command.find("\\-")) != std::string::npos;) command.replace(at, 2, "-");
            for (std::size_t at; (at = command.find("\\e")) != std::string::npos;) command.replace(at, 2, "\\");
            blocks.push_back({"docs/qor.1", static_cast<int>(i + 1), "roff", marker + command + "\n"});
        }
    }
    return blocks;
}

bool notRun(const Recipe& r) { return r.text.find("recipe: not run") != std::string::npos; }

// The command of each cron line: the schedule's five fields, and the user of an /etc/cron.d
// line, left out.
std::vector<std::string> cronCommands(const std::string& text) {
    std::vector<std::string> commands;
    for (const std::string& line : linesOf(text)) {
        if (trimmedLeft(line).empty() || trimmedLeft(line)[0] == '#') continue;
        std::istringstream words(line);
        std::string word;
        for (int field = 0; field < 5; ++field) words >> word;
        std::string rest;
        std::getline(words, rest);
        rest = trimmedLeft(rest);
        if (rest.rfind("root ", 0) == 0) rest = trimmedLeft(rest.substr(5));
        commands.push_back(rest);
    }
    return commands;
}

// The last value of a key (a drop-in resets ExecStart= before it sets its own).
std::string iniValue(const std::string& text, const std::string& key) {
    std::string value;
    for (const std::string& line : linesOf(text))
        if (line.rfind(key + "=", 0) == 0) value = line.substr(key.size() + 1);
    return value;
}

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// One sandbox per document: recipes of a document run in order and see each other's files.
class Sandbox {
public:
    Sandbox() {
        for (const char* d : {"root/srv/inv", "root/srv/inventory", "root/var/lib/qor", "root/c", "home", "bin"})
            fs::create_directories(box_ / d);
        const char* bin = std::getenv("QOR_BIN");
        // A copy, not a link: the build folder may lie below a folder nobody cannot enter.
        fs::copy_file(fs::absolute(bin ? bin : "build/qor"), box_ / "bin/qor");
        writeFile(box_ / "machine.ini", "[machine]\nbase = host\n[drives]\nC = root\n");
        // The small PC of the manual's profile example.
        writeFile(box_ / "root/pc42.ini", "[machine]\nbase = bare\n[dos]\nversion = 6.20\n[drives]\nC = c\n");
        writeFile(box_ / "root/README.TXT", "a file for the listings\n");
        // Recipes run as nobody when the tests run as root, so that one that reaches outside
        // the sandbox fails instead of changing this machine. The sandbox is nobody's own and
        // writable by nobody else, as an INI folder must be for its commands to be obeyed.
        if (::geteuid() == 0) {
            for (const auto& entry : fs::recursive_directory_iterator(box_.path()))
                if (!entry.is_symlink()) ownByNobody(entry.path());
            ownByNobody(box_.path());
        }
    }

    RunResult run(const Recipe& r) const {
        const std::string commands = script(r);
        writeFile(box_ / "recipe.sh", "set -e\n" + commands);
        const std::string wd = r.kind == "ini" ? iniValue(r.text, "WorkingDirectory") : "";
        const fs::path cwd = wd.empty() ? box_ / "root" : box_ / "root" / fs::path(wd).relative_path();
        return runShell("cd " + quoted(cwd.string()) +
                        " && env -i PATH=" + quoted((box_ / "bin").string() + ":/usr/bin:/bin") +
                        " HOME=" + quoted((box_ / "home").string()) +
                        " TZ=UTC QORMACHINE=" + quoted((box_ / "machine.ini").string()) + asNobody() + " bash " +
                        quoted((box_ / "recipe.sh").string()) + " </dev/null 2>&1");
    }

    // The commands a recipe runs, as a script; empty when the block holds none.
    std::string script(const Recipe& r) const {
        if (r.kind == "sh" || r.kind == "roff") return withPackagePaths(r.text);
        if (r.kind == "cron") {
            std::string out;
            for (const std::string& c : cronCommands(r.text)) out += withoutRedirections(withPackagePaths(c)) + "\n";
            return out;
        }
        if (r.kind == "ini" && r.text.find("[Service]") != std::string::npos)
            return withPackagePaths(iniValue(r.text, "ExecStart")) + "\n";
        if (r.kind == "ini" && r.text.find("QOR.INI") != std::string::npos) {
            writeFile(box_ / "root/SITE.INI", r.text);
            // read by a run that writes no output file of its own
            return "mkdir -p inicheck && cd inicheck && QORINI='<..\\SITE.INI' QORSI2=1 qor MAKESHELL INI\n";
        }
        if (r.kind == "python") {
            writeFile(box_ / "recipe.py", replaced(r.text, "/srv/", (box_ / "root").string() + "/srv/"));
            return "/usr/bin/python3 " + quoted((box_ / "recipe.py").string()) + "\n";
        }
        return "";
    }

private:
    static void ownByNobody(const fs::path& path) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0) << path;
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
    static std::string asNobody() {
        return ::geteuid() == 0 ? " setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    }
    // The package's and a hand install's binary are the one under test.
    static std::string withPackagePaths(const std::string& text) {
        return replaced(replaced(text, "/usr/local/bin/qor", "qor"), "/usr/bin/qor", "qor");
    }
    // Output a crontab throws away is kept here, to be read.
    static std::string withoutRedirections(const std::string& command) {
        return replaced(replaced(command, " >/dev/null 2>&1", ""), " >/dev/null", "");
    }

    TempDir box_;
};

// ERROR lines other than 67 (no signature database here).
std::vector<std::string> errorLines(const std::string& output) {
    std::vector<std::string> errors;
    for (const std::string& line : linesOf(output))
        if (line.find("ERROR ") != std::string::npos && line.find("ERROR 67 ") == std::string::npos)
            errors.push_back(line);
    return errors;
}

void runRecipes(const std::vector<Recipe>& recipes) {
    Sandbox box;
    int ran = 0;
    for (const Recipe& r : recipes) {
        if (notRun(r) || box.script(r).empty()) continue;
        const RunResult result = box.run(r);
        ++ran;
        EXPECT_EQ(result.exitCode, 0) << r.document << ":" << r.line << "\n" << r.text << "---\n" << result.out;
        EXPECT_EQ(errorLines(result.out), std::vector<std::string>{}) << r.document << ":" << r.line << "\n" << r.text;
    }
    EXPECT_GT(ran, 0) << "no recipe ran";
}

TEST(DocsRecipes, Readme) { runRecipes(markdownBlocks("README.md")); }
TEST(DocsRecipes, Guide) { runRecipes(markdownBlocks("docs/guide.md")); }
TEST(DocsRecipes, Unattended) { runRecipes(markdownBlocks("docs/unattended.md")); }
TEST(DocsRecipes, ManualPageExamples) { runRecipes(manualExamples()); }

// The units unattended.md shows are the ones the package ships (their comment lines aside).
TEST(DocsRecipes, UnitsShownAreTheShippedOnes) {
    auto withoutComments = [](const std::string& text) {
        std::string out;
        for (const std::string& line : linesOf(text))
            if (!line.empty() && line[0] != '#') out += line + "\n";
        return out;
    };
    for (const char* unit : {"qor-auto.service", "qor-auto.timer"}) {
        bool shown = false;
        for (const Recipe& r : markdownBlocks("docs/unattended.md")) {
            if (r.kind != "ini" || r.text.find(std::string("/lib/systemd/system/") + unit) == std::string::npos)
                continue;
            shown = true;
            EXPECT_EQ(withoutComments(r.text), withoutComments(readFile(sourceTree() / "packaging" / unit))) << unit;
        }
        EXPECT_TRUE(shown) << unit;
    }
}

// A block the test leaves out says why; a marker without a reason is a mistake.
TEST(DocsRecipes, EveryMarkerGivesAReason) {
    std::vector<Recipe> all = manualExamples();
    for (const char* d : {"README.md", "docs/guide.md", "docs/unattended.md"}) {
        const std::vector<Recipe> blocks = markdownBlocks(d);
        all.insert(all.end(), blocks.begin(), blocks.end());
    }
    const std::regex marker(R"(recipe: not run \(.+\))");
    for (const Recipe& r : all) {
        if (r.text.find("recipe:") == std::string::npos) continue;
        EXPECT_TRUE(std::regex_search(r.text, marker)) << r.document << ":" << r.line << "\n" << r.text;
    }
}

}  // namespace

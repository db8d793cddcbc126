// JSON Lines output, read back as a user would: every record of every kind against the dBASE
// output of the same records (python3's json and dbfread, jq), code page 437 texts, host names
// that are not UTF-8, and existing files that cannot be extended.
#include "output/jsonl_text.h"
#include "output/record_buffer.h"
#include "output_test_run.h"
#include "platform/staging_file.h"
#include "programs/programs_test_support.h"

#include <cctype>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Compares a .DBF with a .JSL field by field: the same number of records, in each object the
// keys the field names (a name that comes again with "_2"), and each value what dbfread reads
// (texts cut to the field's width as dBASE stores them, dates ISO, blanks null). Prints the
// record count, then "same" or the differences.
const char* const CompareScript = R"(
import json, sys
from dbfread import DBF
table = DBF(sys.argv[1], encoding='cp437', char_decode_errors='strict', recfactory=list)
text = open(sys.argv[2], encoding='utf-8', errors='strict').read()
assert text == '' or text.endswith('\n'), 'no line end at the end'
objects = [json.loads(line) for line in text.split('\n')[:-1]]
rows = list(table)
names = []
for f in table.fields:
    key, n = f.name, 2
    while key in names:
        key, n = f.name + '_' + str(n), n + 1
    names.append(key)
print(len(rows), len(objects))
differences = []
for number, (row, obj) in enumerate(zip(rows, objects)):
    keys = [k for k in obj if k not in ('HOSTPATH', 'LONGNAME')]
    if keys != names:
        differences.append((number, 'keys', keys))
        continue
    for f, key, (_, d) in zip(table.fields, names, row):
        j = obj[key]
        if f.type == 'D':
            d = None if d is None else d.isoformat()
        elif f.type == 'C':
            j = j[:f.length].rstrip()
        if d != j or type(d) != type(j):
            differences.append((number, key, d, j))
print(differences or 'same')
)";

qortest::RunResult compare(const fs::path& dbf, const fs::path& jsl) {
    const fs::path script = dbf.parent_path() / "compare.py";
    qortest::writeFile(script, CompareScript);
    return qortest::runShell("/usr/bin/python3 '" + script.string() + "' '" + dbf.string() + "' '" + jsl.string() +
                             "' 2>&1");
}

// jq reads every line as one object and counts them.
std::string jqCount(const fs::path& jsl) {
    return qortest::runShell("jq -s 'map(type == \"object\") | if all then length else -1 end' '" + jsl.string() +
                             "' 2>&1")
        .out;
}

// A simulated PC with a few files and a signature database on C:, drives of fixed size, and
// D:\ for the output files.
struct Pc : qortest::Pc {
    Pc() {
        fs::create_directories(dir / "d");
        writeProfile(
            "[machine]\nbase = bare\n[clock]\ndate = 1993-03-01\ntime = 13:45:00\n"
            "[dos]\nversion = 6.20\nmachine_name = PC42\n"
            "[drives]\nC = c, total=104857600, free=52428800\n"
            "D = d, total=1048576, free=524288\n");
        signatures(1, {{{"NAME", "EDIT.COM"}, {"DESC", "Editor"}, {"SIZE", "10"}, {"VERSION", "6.0"}}});
        file("DOS/EDIT.COM", 10);
        file("DOS/FORMAT.COM", 20, "1989-12-31");
        file("BIN/TOOL.EXE", 30);
        file("README", 50);
    }
};

// The host tests walk a temporary folder as part of C:, which is "/": a temporary folder on a
// file system of its own (a tmpfs /tmp) is not on C:.
bool onRootFilesystem(const fs::path& path) {
    struct stat root {
    }, here{};
    return ::stat("/", &root) == 0 && ::stat(path.c_str(), &here) == 0 && root.st_dev == here.st_dev;
}

}  // namespace

TEST(JsonLines, EveryCommandKindReadsBackAsTheDbaseRecordsOfTheSameRun) {
    const struct {
        std::vector<std::string> args;
        const char* base;
        int records;  // at least
    } cases[] = {
        {{"STATUS", "/NOHW", "/TIMESTAMP", "/ID", "/DESC", "/UNPACKFIELDS", "/UNKNOWNSW"}, "QORINV", 20},
        {{"FILES", "C:\\*.*", "/S"}, "QORFILES", 5},
        {{"WHERE", "EDIT.COM"}, "QORFILES", 1},
        {{"PROGRAMS", "/PROGINFO", "/UNKNOWNSW"}, "QORPROG", 3},
        {{"DISKSPACE"}, "QORDSKSP", 1},
    };
    for (const auto& c : cases) {
        Pc pc;
        for (const char* type : {"/DBASE", "/JSONL"}) {
            std::vector<std::string> args = c.args;
            args.push_back(type);
            args.push_back("/OUTDIR=D:\\");
            const auto r = pc.qor(args);
            EXPECT_EQ(r.exitCode, 0) << c.args[0] << type << r.err;
        }
        const fs::path dbf = pc.dir / "d" / (std::string(c.base) + ".DBF"),
                       jsl = pc.dir / "d" / (std::string(c.base) + ".JSL");
        const auto r = compare(dbf, jsl);
        ASSERT_EQ(r.exitCode, 0) << c.args[0] << ": " << r.out;
        const std::size_t count = std::stoul(r.out);
        EXPECT_GE(count, static_cast<std::size_t>(c.records)) << c.args[0];
        EXPECT_EQ(r.out, std::to_string(count) + " " + std::to_string(count) + "\nsame\n") << c.args[0];
        EXPECT_EQ(jqCount(jsl), std::to_string(count) + "\n") << c.args[0];
    }
}

// The layouts no command writes yet: two records of each, every field put in the first (code
// page 437 texts and numbers that fit the dBASE widths), none in the second, written to both.
TEST(JsonLines, EveryOtherLayoutReadsBackAsItsDbaseRecords) {
    for (const int kind : {10, 13, 17, 18, 19, 20, 22, 23, 24, 25, 26, 27}) {
        qortest::OutputRun out;
        out.set("DESC");
        out.set("NOMSG", "F");
        for (const qor::core::OutputType type : {qor::core::OutputType::Dbase, qor::core::OutputType::JsonLines}) {
            out.output(type, static_cast<qor::core::DatasetKind>(kind));
            ASSERT_TRUE(qor::output::openbasedata(*out.run)) << kind;
            const auto fields = qor::output::state(*out.run).buffer->fields;
            for (std::size_t p = 0; p < fields.size(); ++p) {
                const int position = static_cast<int>(p);
                if (fields[p].type == 'N')
                    qor::output::addbasedata(*out.run, position, std::int64_t{position % 7} * 11 - 5);
                else if (fields[p].type == 'D')
                    qor::output::addbasedata(*out.run, position, std::string("19930301"));
                else
                    qor::output::addbasedata(
                        *out.run, position,
                        ("\x82t\x82 " + std::to_string(p)).substr(0, static_cast<std::size_t>(fields[p].width)));
            }
            qor::output::writebaserec(*out.run);
            qor::output::writebaserec(*out.run);
            qor::output::closebasedata(*out.run);
        }
        fs::path dbf, jsl;
        for (const auto& entry : fs::directory_iterator(out.dir / "c")) {
            if (entry.path().extension() == ".DBF") dbf = entry.path();
            if (entry.path().extension() == ".JSL") jsl = entry.path();
        }
        const auto r = compare(dbf, jsl);
        EXPECT_EQ(r.out, "2 2\nsame\n") << "kind " << kind;
        EXPECT_EQ(jqCount(jsl), "2\n") << "kind " << kind;
    }
}

// DOS texts are code page 437: box drawing and accented letters become their Unicode
// characters; numbers are JSON numbers, dates ISO texts, a number or date not put is null.
TEST(JsonLines, DosTextsNumbersAndDatesAsJsonTypes) {
    qortest::OutputRun out;
    out.set("TIMESTAMP");
    out.output(qor::core::OutputType::JsonLines, qor::core::DatasetKind::Status);
    ASSERT_TRUE(qor::output::openbasedata(*out.run));
    out.status(23, "caf\x82 \xb0\xb1\xb2 \xc9\xcd\xbb \xe1 \"q\" \\");
    qor::output::addbasedata(*out.run, 1, std::string("no ID"));
    qor::output::writebaserec(*out.run);
    qor::output::closebasedata(*out.run);
    const std::string text = qortest::readFile(out.host("c", "QORINV.JSL"));
    EXPECT_EQ(text,
              "{\"TSDATE\":\"1993-03-01\",\"TSTIME\":\"13:45:07\",\"ID\":23,"
              "\"VALUE\":\"caf\u00e9 \u2591\u2592\u2593 \u2554\u2550\u2557 \u00df \\\"q\\\" \\\\\"}\n"
              "{\"TSDATE\":null,\"TSTIME\":\"\",\"ID\":null,\"VALUE\":\"no ID\"}\n");
    const auto r = qortest::runShell("jq -r .VALUE '" + out.host("c", "QORINV.JSL").string() + "'");
    EXPECT_EQ(r.out, "caf\u00e9 \u2591\u2592\u2593 \u2554\u2550\u2557 \u00df \"q\" \\\nno ID\n");
}

// Host bytes: UTF-8 stays, anything else (and the escape's own code points) is escaped, and
// undoing the escape gives the bytes back.
TEST(JsonLines, HostBytesEscapeAndComeBack) {
    const std::string escapedE9 = "\xf4\x8f\xbb\xa9";  // U+10FEE9
    const struct {
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"plain /usr/bin", "plain /usr/bin"},
        {"\xc3\xbc"
         "ber \xe2\x82\xac",
         "\xc3\xbc"
         "ber \xe2\x82\xac"},                                                             // already UTF-8
        {"caf\xe9", "caf" + escapedE9},                                                   // Latin-1
        {"\xc3", "\xf4\x8f\xbb\x83"},                                                     // a sequence cut short
        {"\xed\xa0\x80", "\xf4\x8f\xbb\xad\xf4\x8f\xba\xa0\xf4\x8f\xba\x80"},             // a surrogate
        {"\xc0\xaf", "\xf4\x8f\xbb\x80\xf4\x8f\xba\xaf"},                                 // an overlong form
        {escapedE9, "\xf4\x8f\xbb\xb4\xf4\x8f\xba\x8f\xf4\x8f\xba\xbb\xf4\x8f\xba\xa9"},  // the escape itself
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qor::output::utf8FromHostBytes(c.bytes), c.utf8);
        EXPECT_EQ(qor::output::hostBytesFromUtf8(c.utf8), c.bytes);
    }
}

// On the host, FILES records carry the host path and long name; a name that is not UTF-8
// comes back byte for byte from the escape, read by python3's json, and jq reads the file.
TEST(JsonLines, HostPathsAndLongNamesRoundTripEvenWhenNotUtf8) {
    qortest::TempDir dir;
    if (!onRootFilesystem(dir.path())) GTEST_SKIP() << dir.path() << " is not on the file system of /";
    const fs::path tree = dir / "tree", outDir = dir / "out";
    fs::create_directories(tree);
    fs::create_directories(outDir);
    const std::vector<std::string> names = {"caf\xe9.doc", "Long Name Report.txt",
                                            "\xc3\xbcnic\xc3\xb6"
                                            "de.txt",
                                            "\xf4\x8f\xba\x82.bin", "SHORT.TXT"};
    for (const std::string& name : names) qortest::writeFile(tree / name, "x");
    qortest::RunOptions options;
    options.cwd = outDir;
    const auto r = qortest::runQor({"FILES", tree.string() + "/", "/JSONL", "/NOMSG=S"}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const fs::path jsl = outDir / "QORFILES.JSL";
    EXPECT_EQ(jqCount(jsl), std::to_string(names.size()) + "\n");
    const auto back = qortest::python(
        "import json, os\n"
        "def host_bytes(s):\n"
        "    return b''.join(bytes([ord(c) - 0x10FE00]) if 0x10FE80 <= ord(c) <= 0x10FEFF else c.encode() for c in s)\n"
        "tree = b'" +
        tree.string() +
        "'\n"
        "found = set()\n"
        "for line in open('" +
        jsl.string() +
        "', encoding='utf-8', errors='strict'):\n"
        "    o = json.loads(line)\n"
        "    path, name = host_bytes(o['HOSTPATH']), host_bytes(o['LONGNAME'])\n"
        "    assert path == tree + b'/' + name, (path, name)\n"
        "    found.add(name)\n"
        "print(found == set(os.listdir(tree)), len(found))\n");
    EXPECT_EQ(back.out, "True " + std::to_string(names.size()) + "\n") << back.out;
}

// An existing file that is no JSON Lines file, or one of other fields, is not extended: a
// clear message, no records, the file as it was.
TEST(JsonLines, AnExistingFileThatCannotBeExtendedIsLeftAsItWas) {
    const struct {
        std::string content;
        std::string message;
    } cases[] = {
        {"this is not JSON\r\n", "QOR: ERROR 32 - The file 'C:\\QORINV.JSL' is not a valid inventory file"},
        {"{\"ID\":23,\"VALUE\":\"3\"}\n{\"ID\":24,\"VAL",
         "QOR: ERROR 32 - The file 'C:\\QORINV.JSL' is not a valid inventory file"},
        {"[1,2]\n", "QOR: ERROR 32 - The file 'C:\\QORINV.JSL' is not a valid inventory file"},
        {"{\"TSDATE\":\"1993-03-01\",\"TSTIME\":\"13:45:07\",\"ID\":23,\"VALUE\":\"3\"}\n",
         "QOR: MSG 93 - Invalid use of DESC, TIMESTAMP or ID options"},
    };
    for (const auto& c : cases) {
        Pc pc;
        qortest::writeFile(pc.host("QORINV.JSL"), c.content);
        const auto r = pc.qor({"STATUS", "/NOHW", "/JSONL", "/APPEND"});
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Number of records added"), std::string::npos) << r.err;
        EXPECT_EQ(qortest::readFile(pc.host("QORINV.JSL")), c.content);
    }
}

// A half line that a killed run's copy left (its copy note beside the file) is no damage: the
// next append cuts it off and adds its own records after the whole lines.
TEST(JsonLines, AHalfLineOfAKilledCopyIsCutOffByTheNextAppend) {
    Pc pc;
    const std::string whole = "{\"ID\":23,\"VALUE\":\"3\"}\n";
    qortest::writeFile(pc.host("QORINV.JSL"), whole);
    ASSERT_TRUE(
        qor::platform::writeCopyNote(pc.host("QORINV.JSL").string(), {static_cast<std::int64_t>(whole.size()), 4096}));
    qortest::writeFile(pc.host("QORINV.JSL"), whole + "{\"ID\":24,\"VAL");  // the copy, killed
    const auto r = pc.qor({"STATUS", "/NOHW", "/JSONL", "/APPEND"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string text = qortest::readFile(pc.host("QORINV.JSL"));
    EXPECT_EQ(text.rfind(whole + "{\"ID\":", 0), 0u) << text.substr(0, 80);
    ASSERT_EQ(r.err.find("ERROR 99"), std::string::npos) << r.err;
    const auto count = qortest::python("import json\nprint(sum(isinstance(json.loads(l), dict) for l in open('" +
                                       pc.host("QORINV.JSL").string() + "', encoding='utf-8')))\n");
    EXPECT_NE(r.err.find("Number of records added to datafile - " + std::to_string(std::stoi(count.out) - 1)),
              std::string::npos)
        << r.err << count.out;
}

// On the host a program record names its file too: an unidentified executable with a long
// name, found by PROGRAMS, carries its host path and name.
TEST(JsonLines, HostProgramRecordsCarryTheHostPathAndLongName) {
    qortest::TempDir dir;
    if (!onRootFilesystem(dir.path())) GTEST_SKIP() << dir.path() << " is not on the file system of /";
    fs::create_directories(dir / "db");
    fs::create_directories(dir / "tree");
    qortest::writeTable(dir / "db" / "QORSW1.DBF", qortest::signatureFields(),
                        {{{"NAME", "EDIT.COM"}, {"DESC", "Editor"}, {"SIZE", "10"}}});
    qortest::writeFile(dir / "tree" / "My Tool", "#!/bin/sh\n");
    fs::permissions(dir / "tree" / "My Tool", fs::perms::owner_all);
    const auto dosPath = [](const fs::path& host) {
        std::string dos = "C:";
        for (const char c : host.string())
            dos += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return dos;
    };
    qortest::RunOptions options;
    options.cwd = dir.path();
    const auto r = qortest::runQor({"PROGRAMS", dosPath(dir / "tree") + "\\*.*", "/INDIR=" + dosPath(dir / "db"),
                                    "/UNKNOWNSW", "/JSONL", "/NOMSG=S"},
                                   options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto read =
        qortest::runShell("jq -r '[.PROGNAME, .HOSTPATH, .LONGNAME] | @tsv' '" + (dir / "QORPROG.JSL").string() + "'");
    EXPECT_EQ(read.out, "!OTHER\t" + (dir / "tree" / "My Tool").string() + "\tMy Tool\n") << r.err;
}

// JSON Lines are chosen by the FILETYPE word, its switch, or the switch in QOR.INI.
TEST(JsonLines, ChosenByTheFiletypeWordTheSwitchOrAnIniLine) {
    const struct {
        std::vector<std::string> args;
        std::string ini;
    } cases[] = {
        {{"STATUS", "/NOHW", "/NOPROGRAMS", "/FILETYPE=JSONL"}, ""},
        {{"STATUS", "/NOHW", "/NOPROGRAMS", "-jsonl"}, ""},
        {{"STATUS", "/NOHW", "/NOPROGRAMS"}, "JSONL\r\n"},
    };
    for (const auto& c : cases) {
        Pc pc;
        if (!c.ini.empty()) qortest::writeFile(pc.host("QOR.INI"), c.ini);
        const auto r = pc.qor(c.args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("Created Datafile - C:\\QORINV.JSL"), std::string::npos) << c.args.back() << r.err;
        EXPECT_GT(std::stoi(jqCount(pc.host("QORINV.JSL"))), 10) << c.args.back();
    }
}

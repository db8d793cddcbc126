// Helpers of the dBASE library tests: independent readers run as scripts, raw file bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dbase/table.h"
#include "support/test_support.h"

namespace dbtest {

// An absolute path, so the PATH of the environment does not decide which interpreter runs.
inline const char* kPython = "/usr/bin/python3";

// Makes one shell word of any text. A quote inside closes the quoted part, adds an escaped quote
// and opens it again: it's becomes 'it'\''s'.
inline std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) {
        if (c == '\'')
            result += "'\\''";
        else
            result += c;
    }
    return result + "'";
}

// Runs a script (written next to the files of the test) with the arguments; its standard
// output, or a failure of the test when it does not end with 0.
inline std::string runScript(const qortest::TempDir& dir, const std::string& interpreter, const std::string& name,
                             const std::string& script, const std::vector<std::string>& args) {
    qortest::writeFile(dir / name, script);
    std::string command = std::string(interpreter) + " " + quoted((dir / name).string());
    for (const std::string& arg : args) command += " " + quoted(arg);
    // Error output is merged in, so a failure shows the script's own message; it also means that a
    // warning would upset tests comparing the output exactly.
    qortest::RunResult result = qortest::runShell(command + " 2>&1");
    EXPECT_EQ(result.exitCode, 0) << command << "\n" << result.out;
    return result.out;
}

inline std::vector<unsigned char> readBytes(const std::filesystem::path& path) {
    std::string text = qortest::readFile(path);
    return {text.begin(), text.end()};
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    qortest::writeFile(path, std::string(bytes.begin(), bytes.end()));
}

// Lowest byte first: 1000 is stored as E8 03 00 00. The at() calls throw on an offset past the
// end, so a wrong offset cannot write outside the buffer.
inline void putU32(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<unsigned char>(value >> (8 * i));
}

inline void putU16(std::vector<unsigned char>& bytes, std::size_t at, std::uint16_t value) {
    bytes.at(at) = static_cast<unsigned char>(value);
    bytes.at(at + 1) = static_cast<unsigned char>(value >> 8);
}

inline std::uint32_t getU32(const std::vector<unsigned char>& bytes, std::size_t at) {
    // Each byte is widened before the shift; as a plain int, a top byte of 80h or more would be
    // shifted into the sign bit.
    return std::uint32_t{bytes.at(at)} | (std::uint32_t{bytes.at(at + 1)} << 8) |
           (std::uint32_t{bytes.at(at + 2)} << 16) | (std::uint32_t{bytes.at(at + 3)} << 24);
}

// Strips spaces only, not tabs; the empty checks end both loops when nothing else is left.
inline std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

inline std::filesystem::path signatureTable() { return qortest::fixture("ndx/SIG.DBF"); }
inline std::filesystem::path signatureIndex() { return qortest::fixture("ndx/SIG.NDX"); }

}  // namespace dbtest

// A simulated PC for the autorun tests: a profile whose clock, free space and drive folders
// a test changes between runs of the real qor binary, and the state file read back byte by
// byte with the record's offsets written out here.
#pragma once

#include "support/sim_pc.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace autoruntest {

using qortest::readFile;
using qortest::RunResult;
using qortest::writeFile;

// The profile is written anew before each run, from the members below.
struct AutoPc : qortest::SimPc {
    AutoPc() : SimPc("", {"a", "c", "d", "f", "c/DOS", "c/WINDOWS"}) {}

    std::string profile() const {
        return "[machine]\nbase = bare\n[clock]\ndate = " + date +
               "\ntime = 09:00:00\n"
               "[dos]\nversion = 6.20\ncurrent = C:\\\n"
               "[drives]\nA = a, removable\nC = c, total=40000000, free=" +
               freeC +
               "\n"
               "D = d, total=80000000000, free=" +
               freeD +
               "\nF = f, remote, total=90000000, free=5000000\n"
               "[bios]\nmodel = FC\nsubmodel = 01\nrevision = 00\ndate = 01/10/92\nequipment = " +
               equipment +
               "\n"
               "base_memory = 640\nextended_memory = 3072\nprocessor = 386\n"
               "[cmos]\n10 = 44\n12 = F0\n19 = " +
               cmosDiskType + "\n15 = 80\n16 = 02\n17 = 00\n18 = 0C\n" + extra;
    }

    RunResult qor(const std::vector<std::string>& args, std::map<std::string, std::string> env = {}) const {
        writeProfile(profile());
        return SimPc::qor(args, std::move(env));
    }
    // AUTO with a quick STATUS; true when it took the inventory.
    bool autoRuns(std::vector<std::string> options = {}) const {
        std::vector<std::string> args{"AUTO", "/QUICKSTATUS", "/NOSTATUS=ENV"};
        args.insert(args.end(), options.begin(), options.end());
        last = qor(args);
        EXPECT_EQ(last.exitCode, 0) << last.err;
        return last.out.find("MAIN INFORMATION") != std::string::npos;
    }

    std::filesystem::path stateFile() const { return dir / "c/QORAUTO.DAT"; }
    std::string fileBytes() const { return readFile(stateFile()); }
    // The record as DOS text mode reads it: every CR LF pair is one LF.
    std::string record() const {
        std::string raw = fileBytes(), out;
        for (std::size_t i = 0; i < raw.size(); ++i)
            if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) out += raw[i];
        return out;
    }
    std::uint32_t number(std::size_t offset, int width) const {
        const std::string r = record();
        std::uint32_t value = 0;
        for (int b = width - 1; b >= 0; --b)
            value = value << 8 | static_cast<std::uint8_t>(r.at(offset + static_cast<std::size_t>(b)));
        return value;
    }
    std::uint16_t rootDirectories(int position) const {
        return static_cast<std::uint16_t>(number(30 + 2 * static_cast<std::size_t>(position), 2));
    }
    std::uint32_t freeSpace(int position) const { return number(82 + 4 * static_cast<std::size_t>(position), 4); }
    std::uint32_t idsSaved() const { return number(186, 2); }
    std::uint32_t dayNumber() const { return number(22, 4); }
    std::string text(std::size_t offset, std::size_t width) const {
        std::string t = record().substr(offset, width);
        return t.substr(0, t.find('\0'));
    }

    std::string date = "1993-03-01";  // a Monday
    std::string freeC = "10000000";
    std::string freeD = "30000000";
    std::string equipment = "4443";
    std::string cmosDiskType = "2F";
    std::string extra;  // further profile sections
    mutable RunResult last;
};

// Drive positions of the profile's local drive list "ABCD".
inline constexpr int PositionC = 2;
inline constexpr int PositionD = 3;

}  // namespace autoruntest

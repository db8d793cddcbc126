// What this Linux box tells about itself, read from uname, /proc, /sys and /dev, in the form
// the PC services answer. Every probe degrades to "absent" where the box has nothing.
#pragma once

#include "platform/machine.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform::host {

std::string osVersionText();                  // "Linux  6.1"
std::optional<std::string> machineName();     // host name, upper case, at most 15
std::array<std::uint8_t, 8> biosDateBytes();  // MM/DD/YY from DMI; else not a date
std::uint16_t equipmentWord();
std::uint64_t extendedMemoryKB();  // MemTotal - 1024 KB
int processorClass();              // 486 on x86, else 0
std::optional<DisplayCombination> displayCombination();
// The CMOS bytes /dev/nvram gives (from CMOS address 14 on); none when it cannot be read.
std::optional<std::vector<std::uint8_t>> nvramBytes();

// The pieces, for tests: a DMI date "MM/DD/YYYY" as ROM bytes, and /proc/meminfo text.
std::array<std::uint8_t, 8> biosDateFromDmi(const std::optional<std::string>& dmiDate);
std::uint64_t extendedMemoryFromMeminfo(const std::string& meminfo);
std::string osVersionFrom(const std::string& sysname, const std::string& release);

}  // namespace qor::platform::host

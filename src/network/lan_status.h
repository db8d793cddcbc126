// The status of the last LAN Manager call, turned into the program's messages.
#pragma once

#include <string_view>

namespace qor {
struct Run;
}

namespace qor::network {

// LAN Manager status codes the program tells apart.
namespace status {
inline constexpr int Success = 0;
inline constexpr int AccessDenied = 5;
inline constexpr int NetworkPathNotFound = 53;
inline constexpr int NetworkAccessDenied = 65;
inline constexpr int MoreData = 234;
inline constexpr int NetworkNotStarted = 2102;
inline constexpr int BufferTooSmall = 2123;
inline constexpr int WorkstationNotStarted = 2138;
inline constexpr int ServiceNotStarted = 2139;
inline constexpr int InvalidComputerName = 2351;
inline constexpr int LogFileCorrupt = 2379;
}  // namespace status

// 2102, 2138, 2139: the network software, the workstation or a service is not started.
bool isNotStarted(int status);

// Keeps the status of a call as the last status.
void setLastStatus(Run& run, int status);

// 1 when the last status is 0; otherwise reports it as its message (an unknown status as
// "Unexpected return code" with the source and line given) and returns 0.
bool checkLastStatus(Run& run, std::string_view source, int line);

// The next "not started" status passes silently once (for a presence query).
void setQuietPresence(Run& run);

}  // namespace qor::network

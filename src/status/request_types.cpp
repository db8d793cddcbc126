#include "status/request_types.h"

#include "status/bound_captures.h"
#include "status/captures.h"
#include "status/disk_space.h"
#include "status/status_state.h"
#include "status/virus_scan.h"
#include "core/text_utils.h"

#include <array>
#include <cctype>

namespace qor::status {

namespace {

bool captureNothing(Run&) { return true; }

const std::array<RequestType, RequestTypeCount> kTypes{{
    {TypeMca, "MCA", 'B', 60, captureMca, "MCA Board", 0},
    {TypeMemory, "MEM", 'M', 30, captureMemory, "Memory", 0},
    {TypeMouse, "MOU", 'O', 40, captureMouse, "Mouse", 0},
    {TypeVideo, "VID", 'V', 20, captureVideo, "Video", 0},
    {TypeMain, "MAI", 'A', 10, captureMain, "Main", 0},
    {TypeIdentity, "IDI", 'I', 0, captureIdentity, "ID", 0},
    {TypePrograms, "PRO", 'P', 50, captureProgramSearch, "Program", 0},
    {TypeLan, "LAN", 'L', 90, captureLanManager, "LAN", 0},
    {TypeEnvironment, "ENV", 'E', 80, captureEnvironment, "Environment Variable", 0},
    {TypeDrives, "DSK", 'D', 100, captureDiskSpace, "Drive", 0},
    {TypeSystemFiles, "TXT", 'T', 110, captureSystemFiles, "System Configuration File", 0},
    {TypeApplicationFiles, "INI", 'W', 120, captureApplicationFiles, "Application Configuration File", 0},
    {TypeDosExtensions, "SUB", 'S', 130, captureDosExtensions, "DOS Extensions", 0},
    {TypeCmos, "CMO", 'C', 25, captureCmos, "CMOS", 0},
    {TypeVirus, "VIR", 'U', 6, captureVirusScan, "Virus", 0},
    {TypeTsr, "TSR", 'R', 140, captureNothing, "TSR", 0},
    {TypeHost, "HOS", 'H', 15, captureHost, "Host", 0},
}};

}  // namespace

std::span<const RequestType> requestTypes() { return kTypes; }

int findRequestType(std::string_view word) {
    for (std::size_t i = 0; i < kTypes.size(); ++i) {
        const char abbreviation[2] = {kTypes[i].abbreviation, 0};
        if (core::caselessEqual(word, kTypes[i].name) || core::caselessEqual(word, abbreviation))
            return static_cast<int>(i);
    }
    return -1;
}

int requestTypeIndexOfCode(int code) {
    for (std::size_t i = 0; i < kTypes.size(); ++i)
        if (kTypes[i].code == code) return static_cast<int>(i);
    return -1;
}

}  // namespace qor::status

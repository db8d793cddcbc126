// What the status capture keeps for the whole run: the item list, the request types' done
// flags and the detection results that are read once per run.
#pragma once

#include "core/memory.h"
#include "status/request_types.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qor {
struct Run;
}

namespace qor::status {

inline constexpr std::size_t CmosBlockSize = 88;
inline constexpr std::size_t EquipmentSize = 5;

// One status item: the code keys the item table, the value is the text when there is one,
// else the number.
struct StatusItem {
    std::int16_t code = 0;
    std::int32_t number = 0;
    core::CountedText text;
    bool hasText = false;
    bool namesFile = false;  // TEXTFILESCAN without an output file: the text is a file to print
};

struct StatusState {
    explicit StatusState(Run& run) : items(run) {}

    // Items collected while no output dataset is open, in capture order.
    core::CountedVector<StatusItem> items;
    std::array<bool, RequestTypeCount> done{};

    // Switches fixed at the first STATUS of the run.
    bool switchesFixed = false;
    bool unpackedLines = false;  // UNPACKFIELDS with an output dataset open
    bool description = false;    // DESC

    // Running numbers of the MCA and program report lines (never reset in a run).
    int mcaLineNumber = 0;
    int programLineNumber = 0;

    // Detected once per run.
    bool configTableRead = false;
    std::optional<std::uint8_t> model, submodel, revision, feature1;
    bool equipmentRead = false;
    std::array<std::uint8_t, EquipmentSize> equipment{};  // video 0, coprocessor, printers, serial, floppies
    bool driveListsBuilt = false;
    std::string localDrives;
    std::string remoteDrives;
    bool mainTextsComputed = false;
    std::string osVersion;
    std::string processor;
    std::string busType;
    bool expandedPresent = false;  // the EMS signature was found by this MEM capture
    bool cmosFilled = false;
    std::array<std::uint8_t, CmosBlockSize> cmos{};
};

StatusState& state(Run& run);
const StatusState& state(const Run& run);

}  // namespace qor::status

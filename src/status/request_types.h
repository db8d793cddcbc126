// The status request types: one capture routine each, in the order they run.
#pragma once

#include <cstddef>
#include <iterator>
#include <cstdint>
#include <span>
#include <string_view>

namespace qor {
struct Run;
}

namespace qor::status {

using CaptureRoutine = bool (*)(Run&);

// The type codes: they place item codes in a type (item table) and name the type in records.
enum RequestTypeCode : int {
#define QOR_REQUEST_TYPE(constant, code, name, abbreviation, reportOrder, capture, description, flags) \
    constant = (code),
#include "status/request_types.def"
#undef QOR_REQUEST_TYPE
};

inline constexpr RequestTypeCode RequestTypeCodes[] = {
#define QOR_REQUEST_TYPE(constant, code, name, abbreviation, reportOrder, capture, description, flags) constant,
#include "status/request_types.def"
#undef QOR_REQUEST_TYPE
};
inline constexpr std::size_t RequestTypeCount = std::size(RequestTypeCodes);

struct RequestType {
    RequestTypeCode code;  // places item codes in a type (item table)
    const char* name;      // word on the command line and in NOSTATUS
    char abbreviation;
    int reportOrder;  // lower prints first
    CaptureRoutine capture;
    const char* description;  // report headings, trace lines
    std::uint16_t flags;      // bit 0: not run in an OS/2 DOS box
};

inline constexpr std::uint16_t NotUnderOs2 = 0x0001;

std::span<const RequestType> requestTypes();  // in table order
// Index of a name or abbreviation (case ignored), or -1.
int findRequestType(std::string_view word);
// Index of a type code, or -1.
int requestTypeIndexOfCode(int code);

}  // namespace qor::status

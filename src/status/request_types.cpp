/*
 * Builds the table of request types from request_types.def and looks types up by word or by code.
 * The header expands the same list into the type codes, so codes and table rows stay in step. The
 * table is checked while compiling. Both lookups return a position in the table, which callers
 * also use as the index into the run's done flags.
 */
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

// Each line of the list becomes one row, in list order; the code column is dropped here because
// the constant already carries it.
constexpr std::array<RequestType, RequestTypeCount> kTypes{{
#define QOR_REQUEST_TYPE(constant, code, name, abbreviation, reportOrder, capture, description, flags) \
    {constant, name, abbreviation, reportOrder, capture, description, flags},
#include "status/request_types.def"
#undef QOR_REQUEST_TYPE
}};

// A type code is 8 bits and names one type; a name (up to 3 characters) and an abbreviation
// each find one type.
constexpr bool wellFormed(const RequestType& type) {
    const std::string_view name = type.name;
    return type.code >= 0 && type.code <= 0xFF && !name.empty() && name.size() <= 3 && type.abbreviation != 0;
}

constexpr bool typesDistinct(const RequestType& a, const RequestType& b) {
    return a.code != b.code && std::string_view(a.name) != std::string_view(b.name) && a.abbreviation != b.abbreviation;
}

constexpr bool typeTableSound() {
    for (std::size_t i = 0; i < kTypes.size(); ++i) {
        if (!wellFormed(kTypes[i])) return false;
        // Starting after i compares each pair once and never a row with itself.
        for (std::size_t j = i + 1; j < kTypes.size(); ++j)
            if (!typesDistinct(kTypes[i], kTypes[j])) return false;
    }
    return true;
}
// A bad row stops the build, so the lookups need no check of their own.
static_assert(typeTableSound(),
              "request types: a code out of 8 bits, a bad name, or a code, name or abbreviation twice");

}  // namespace

std::span<const RequestType> requestTypes() { return kTypes; }

int findRequestType(std::string_view word) {
    for (std::size_t i = 0; i < kTypes.size(); ++i) {
        // The single letter is made into a terminated string so that it can be compared like a
        // name.
        const char abbreviation[2] = {kTypes[i].abbreviation, 0};
        if (core::caselessEqual(word, kTypes[i].name) || core::caselessEqual(word, abbreviation))
            return static_cast<int>(i);
    }
    return -1;
}

// A code is not a position: callers need this step before indexing the table.
int requestTypeIndexOfCode(int code) {
    for (std::size_t i = 0; i < kTypes.size(); ++i)
        if (kTypes[i].code == code) return static_cast<int>(i);
    return -1;
}

}  // namespace qor::status

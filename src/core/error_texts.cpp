// The texts for system error numbers: the C library's last error, a failed program start
// and the LAN Manager error codes.
#include "core/messages.h"

#include <array>
#include <string>

namespace qor::core {
namespace {

// Turns system error numbers into message words by scanning one of three small fixed tables, one
// for each source of numbers. The same number can differ between them: 22 is "Invalid argument" as
// a last error but "Mode argument is invalid" for a program start. A caller must therefore pick
// the function that matches where its number came from. An unlisted number gets a fallback text,
// never an empty one.
struct CodeText {
    long code;
    const char* text;
};

constexpr std::array<CodeText, 5> lastErrorTexts{{
    {2, "No such file or directory"},
    {13, "permission denied"},
    {17, "file exists"},
    {22, "Invalid argument"},
    {24, "Too many open files"},
}};

constexpr std::array<CodeText, 5> spawnErrorTexts{{
    {2, "File or path name not found"},
    {7, "Argument list to big"},
    {8, "Specified file is not executable"},
    {12, "Not enough memory to execute process"},
    {22, "Mode argument is invalid"},
}};

constexpr std::array<CodeText, 6> networkErrorTexts{{
    {1, "Invalid function"},
    {87, "Invalid parameter passed"},
    {2205, "Unable to add messaging alias"},
    {2207, "Unable to delete messaging alias"},
    {2401, "There are open files on selected drive"},
    {2402, "Active connections exist"},
}};

// The row count is a template parameter so that tables of different lengths share one scan; null
// means no row matched.
template <std::size_t N>
const char* find(const std::array<CodeText, N>& table, long code) {
    for (const CodeText& row : table) {
        if (row.code == code) return row.text;
    }
    return nullptr;
}

}  // namespace

std::string lastErrorText(int errorNumber) {
    const char* text = find(lastErrorTexts, errorNumber);
    return text ? text : "Unknown error code: " + std::to_string(errorNumber);
}

std::string spawnErrorText(int errorNumber) {
    const char* text = find(spawnErrorTexts, errorNumber);
    return text ? text : "Unknown error starting program: " + std::to_string(errorNumber);
}

// Unlike the other two fallbacks, this one leaves the number out, so a caller that needs it must
// show it itself.
std::string networkErrorText(int code) {
    const char* text = find(networkErrorTexts, code);
    return text ? text : "Unknown NET error code received";
}

}  // namespace qor::core

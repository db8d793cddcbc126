// Replaces the first environment reference of an option value by the variable's value.
#include "core/env_substitution.h"

#include "core/run.h"
#include "core/text_utils.h"

namespace qor::core {

namespace {

constexpr std::string_view DefaultDelimiter = "%%";
constexpr std::size_t QorEvcLimit = 9;

// ENVCHAR when it holds a delimiter, else QOREVC cut to 9 characters, else "%%". An empty
// delimiter would match everywhere, so it counts as not given.
std::string delimiter(const Run& run) {
    if (run.options.given(opt::ENVCHAR)) {
        std::string fromOption = run.options.valueOf(opt::ENVCHAR);
        if (!fromOption.empty()) return fromOption;
    }
    if (auto fromEnvironment = run.machine.dos().getEnv("QOREVC")) {
        std::string cut = fromEnvironment->substr(0, QorEvcLimit);
        if (!cut.empty()) return cut;
    }
    return std::string(DefaultDelimiter);
}

}  // namespace

std::string substituteEnvironment(const Run& run, std::string_view value) {
    if (value.size() < 3 || run.options.given(opt::NOEVSUB)) return std::string(value);
    const std::string delim = delimiter(run);
    const std::size_t first = value.find(delim);
    if (first == std::string_view::npos) return std::string(value);
    const std::size_t nameStart = first + delim.size();
    const std::size_t second = value.find(delim, nameStart);
    if (second == std::string_view::npos) return std::string(value);

    const std::string name = upperCase(value.substr(nameStart, second - nameStart));
    std::string result(value.substr(0, first));
    if (auto found = run.machine.dos().getEnv(name)) result += *found;
    result += value.substr(second + delim.size());
    return result;
}

}  // namespace qor::core

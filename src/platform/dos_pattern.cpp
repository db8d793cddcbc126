/*
 * Matches names against a search pattern. The constructor expands the pattern once into eleven
 * fixed positions, and matches() then either compares whole names or expands each DOS name the
 * same way and compares position by position.
 */
#include "platform/dos_pattern.h"

#include "platform/dos_names.h"

namespace qor::platform {
namespace {

// A name or pattern in its two blank-padded fields, as a DOS directory entry holds it.
std::string fieldsOf(std::string_view text) {
    std::string out(11, ' ');
    if (text == "." || text == "..") {
        out.replace(0, text.size(), text);
        return out;
    }
    std::size_t dot = text.find('.');
    std::string_view stem = text.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    auto fill = [&](std::string_view part, std::size_t at, std::size_t width) {
        for (std::size_t i = 0; i < part.size() && i < width; ++i) {
            if (part[i] == '*') {
                for (std::size_t j = i; j < width; ++j) out[at + j] = '?';
                return;
            }
            out[at + i] = part[i];
        }
    };
    fill(stem, 0, 8);
    fill(ext, 8, 3);
    return out;
}

}  // namespace

DosPattern::DosPattern(std::string_view pattern) {
    std::string upper = dosnames::upperAscii(pattern);
    wild_ = upper.find_first_of("*?") != std::string::npos;
    fields_ = fieldsOf(upper);
    all_ = fields_ == std::string(11, '?');
    if (!wild_) literal_ = upper;
}

bool DosPattern::matches(std::string_view dosName, std::string_view hostName) const {
    if (all_) return true;
    // Without wildcards the whole text is compared, uncut, so a long host name can be found too.
    if (!wild_) return dosName == literal_ || dosnames::equalsIgnoringCase(hostName, literal_);
    std::string name = fieldsOf(dosName);
    for (std::size_t i = 0; i < 11; ++i)
        if (fields_[i] != '?' && fields_[i] != name[i]) return false;
    return true;
}

}  // namespace qor::platform

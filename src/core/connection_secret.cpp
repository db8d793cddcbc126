#include "core/connection_secret.h"

#include <cctype>

namespace qor::core {
namespace {

constexpr std::string_view Mask = "********";
constexpr std::string_view Keyword = "password";

bool keywordAt(std::string_view text, std::size_t at) {
    if (at + Keyword.size() > text.size()) return false;
    if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) != 0 || text[at - 1] == '_')) return false;
    for (std::size_t i = 0; i < Keyword.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != Keyword[i]) return false;
    return true;
}

// The end of a keyword's value that starts at `at`: a quoted value ends at its closing quote
// (a backslash escapes the next character), a bare one at the next blank.
std::size_t valueEnd(std::string_view text, std::size_t at) {
    if (at < text.size() && text[at] == '\'') {
        for (std::size_t i = at + 1; i < text.size(); ++i) {
            if (text[i] == '\\')
                ++i;
            else if (text[i] == '\'')
                return i + 1;
        }
        return text.size();
    }
    std::size_t i = at;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) == 0) ++i;
    return i;
}

// password = value (libpq allows blanks around the "=")
std::string maskKeywords(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!keywordAt(text, i)) {
            out += text[i++];
            continue;
        }
        std::size_t j = i + Keyword.size();
        while (j < text.size() && text[j] == ' ') ++j;
        if (j >= text.size() || (text[j] != '=' && text[j] != ':')) {
            out.append(text.substr(i, j - i));
            i = j;
            continue;
        }
        ++j;
        while (j < text.size() && text[j] == ' ') ++j;
        out.append(text.substr(i, j - i));
        out += Mask;
        i = valueEnd(text, j);
    }
    return out;
}

// scheme://user:password@host
std::string maskUris(const std::string& text) {
    std::string out = text;
    std::size_t from = 0;
    while ((from = out.find("://", from)) != std::string::npos) {
        const std::size_t userAt = from + 3;
        const std::size_t end = out.find_first_of("/? \t", userAt);
        const std::size_t at = out.rfind('@', end == std::string::npos ? std::string::npos : end);
        const std::size_t colon = out.find(':', userAt);
        if (at != std::string::npos && at >= userAt && colon != std::string::npos && colon < at)
            out.replace(colon + 1, at - colon - 1, Mask);
        from = userAt;
    }
    return out;
}

}  // namespace

std::string maskPasswords(std::string_view text) { return maskUris(maskKeywords(text)); }

}  // namespace qor::core

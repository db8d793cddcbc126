/*
 * Escapes text for COPY, where a bare tab would end the field and a bare line feed the row, and
 * undoes those escapes.
 */
#include "output/postgres_text.h"

namespace qor::output {

void appendCopyEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\0': break;
            default: out += c;
        }
    }
}

std::string copyUnescaped(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A lone backslash at the end has nothing to escape and is kept.
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        // Consuming both characters keeps an escaped backslash before a t from turning into a tab.
        const char next = field[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

}  // namespace qor::output

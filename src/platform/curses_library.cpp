#include "platform/curses_library.h"

#include "platform/shared_library.h"

namespace qor::platform {

namespace {

// The wide-character library of ncurses 6, what Debian ships as libncursesw6.
constexpr const char* LibraryName = "libncursesw.so.6";

LoadedLibrary<Curses> load() {
    LoadedLibrary<Curses> loaded;
    SharedLibrary library(LibraryName);
// The argument is a function's name, put after "." and in quotes: it cannot be parenthesised.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define QOR_CURSES_FUNCTION(name) library.find(#name, loaded.functions.name);
#include "platform/curses_functions.def"
#undef QOR_CURSES_FUNCTION
    library.find("LINES", loaded.functions.lines);
    library.find("COLS", loaded.functions.columns);
    library.find("_nc_wacs", loaded.functions.lineCharacters);
    loaded.error = library.error();
    return loaded;
}

}  // namespace

const Curses* curses(std::string& error) {
    // A loaded library belongs to the process, not to a run: it is loaded once and stays.
    static const LoadedLibrary<Curses> loaded = load();
    return loaded.orError(error);
}

}  // namespace qor::platform

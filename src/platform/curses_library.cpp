#include "platform/curses_library.h"

#include <dlfcn.h>

namespace qor::platform {

namespace {

// The wide-character library of ncurses 6, what Debian ships as libncursesw6.
constexpr const char* LibraryName = "libncursesw.so.6";

struct Loaded {
    Curses functions;
    std::string error;  // empty when every name was found
};

template <typename T>
void find(void* library, const char* name, T*& out, std::string& error) {
    if (!error.empty()) return;
    out = static_cast<T*>(::dlsym(library, name));
    if (!out) error = std::string(LibraryName) + " has no " + name;
}

Loaded load() {
    Loaded loaded;
    void* library = ::dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        loaded.error = std::string(LibraryName) + " cannot be loaded: " + (why ? why : "unknown error");
        return loaded;
    }
#define QOR_CURSES_FUNCTION(name)                                                               \
    if (loaded.error.empty()) {                                                                 \
        loaded.functions.name = reinterpret_cast<decltype(&::name)>(::dlsym(library, #name));   \
        if (!loaded.functions.name) loaded.error = std::string(LibraryName) + " has no " #name; \
    }
#include "platform/curses_functions.def"
#undef QOR_CURSES_FUNCTION
    find(library, "LINES", loaded.functions.lines, loaded.error);
    find(library, "COLS", loaded.functions.columns, loaded.error);
    find(library, "_nc_wacs", loaded.functions.lineCharacters, loaded.error);
    return loaded;
}

}  // namespace

const Curses* curses(std::string& error) {
    // A loaded library belongs to the process, not to a run: it is loaded once and stays.
    static const Loaded loaded = load();
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace qor::platform

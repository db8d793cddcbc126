#include "platform/sqlite_library.h"

#include <dlfcn.h>

namespace qor::platform {

namespace {

// The library's major version is its interface: libsqlite3-0 is what Debian ships and what
// the package depends on.
constexpr const char* LibraryName = "libsqlite3.so.0";

struct Loaded {
    Sqlite functions;
    std::string error;  // empty when every function was found
};

Loaded load() {
    Loaded loaded;
    void* library = ::dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        loaded.error = std::string(LibraryName) + " cannot be loaded: " + (why ? why : "unknown error");
        return loaded;
    }
#define QOR_SQLITE_FUNCTION(name)                                                               \
    if (loaded.error.empty()) {                                                                 \
        loaded.functions.name = reinterpret_cast<decltype(&::name)>(::dlsym(library, #name));   \
        if (!loaded.functions.name) loaded.error = std::string(LibraryName) + " has no " #name; \
    }
#include "platform/sqlite_functions.def"
#undef QOR_SQLITE_FUNCTION
    return loaded;
}

}  // namespace

const Sqlite* sqlite(std::string& error) {
    // A loaded library belongs to the process, not to a run: it is loaded once and stays.
    static const Loaded loaded = load();
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace qor::platform

#include "platform/sqlite_library.h"

#include "platform/shared_library.h"

namespace qor::platform {

namespace {

// The library's major version is its interface: libsqlite3-0 is what Debian ships and what
// the package depends on.
constexpr const char* LibraryName = "libsqlite3.so.0";

LoadedLibrary<Sqlite> load() {
    LoadedLibrary<Sqlite> loaded;
    SharedLibrary library(LibraryName);
// The argument is a function's name, put after "." and in quotes: it cannot be parenthesised.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define QOR_SQLITE_FUNCTION(name) library.find(#name, loaded.functions.name);
#include "platform/sqlite_functions.def"
#undef QOR_SQLITE_FUNCTION
    loaded.error = library.error();
    return loaded;
}

}  // namespace

const Sqlite* sqlite(std::string& error) {
    // A loaded library belongs to the process, not to a run: it is loaded once and stays.
    static const LoadedLibrary<Sqlite> loaded = load();
    return loaded.orError(error);
}

}  // namespace qor::platform

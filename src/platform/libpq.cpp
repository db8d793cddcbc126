#include "platform/libpq.h"

#include "platform/shared_library.h"

namespace qor::platform {

namespace {

// The library's major version is its interface: libpq5 is what Debian ships and what the
// package depends on.
constexpr const char* LibraryName = "libpq.so.5";

LoadedLibrary<LibPq> load() {
    LoadedLibrary<LibPq> loaded;
    SharedLibrary library(LibraryName);
// The argument is a function's name, put after "." and in quotes: it cannot be parenthesised.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define QOR_LIBPQ_FUNCTION(name) library.find(#name, loaded.functions.name);
#include "platform/libpq_functions.def"
#undef QOR_LIBPQ_FUNCTION
    loaded.error = library.error();
    return loaded;
}

}  // namespace

const LibPq* libPq(std::string& error) {
    // A loaded library belongs to the process, not to a run: it is loaded once and stays.
    static const LoadedLibrary<LibPq> loaded = load();
    return loaded.orError(error);
}

}  // namespace qor::platform

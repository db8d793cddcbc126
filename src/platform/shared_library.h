// A shared library opened while the program runs, for the client libraries that only some
// runs need (PostgreSQL, SQLite, the text-screen form): linked in, each would be mapped and
// bound at the start of every run.
#pragma once

#include <string>

namespace qor::platform {

// One library, opened with every name bound at once and kept to itself, and the names looked
// up in it. It stays loaded for the rest of the process. The first failure is kept in
// error(), and no name is looked up after it.
class SharedLibrary {
public:
    explicit SharedLibrary(const char* name);

    // `out` becomes the address of `symbol`, a function's pointer or a variable's; it stays
    // null after a failure.
    template <typename T>
    void find(const char* symbol, T& out) {
        // dlsym's answer is an untyped address; the caller's type says what stands there
        out = reinterpret_cast<T>(address(symbol));
    }
    const std::string& error() const { return error_; }

private:
    void* address(const char* symbol);

    std::string name_;
    void* handle_ = nullptr;
    std::string error_;
};

// What a loader made of a library: its table of names, or why there is none.
template <typename Table>
struct LoadedLibrary {
    Table functions;
    std::string error;  // empty when every name was found

    // The table, or null with `why` set.
    const Table* orError(std::string& why) const {
        if (error.empty()) return &functions;
        why = error;
        return nullptr;
    }
};

}  // namespace qor::platform

// libsqlite3, loaded the first time a run writes an SQLite database. Linked in, it was mapped
// and its symbols bound at the start of every run (most of the dynamic loader's lookups),
// whatever the run writes.
#pragma once

#include <sqlite3.h>

#include <string>

namespace qor::platform {

// The functions of SQLite this program calls, under their own names.
struct Sqlite {
// The argument is a function's name, put after "::" and as a member's name: it cannot be
// parenthesised.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define QOR_SQLITE_FUNCTION(name) decltype(&::name) name = nullptr;
#include "platform/sqlite_functions.def"
#undef QOR_SQLITE_FUNCTION
};

// SQLite's functions, loaded once per process; null when the library or one of its functions
// cannot be loaded, `error` then says why.
const Sqlite* sqlite(std::string& error);

}  // namespace qor::platform

// libpq, the PostgreSQL client library, loaded the first time a run talks to a server. Linked
// in, it would bring two dozen libraries (TLS, Kerberos, LDAP) into every run, whatever the
// run writes: loading them took four times as long as the rest of a run's start.
#pragma once

#include <libpq-fe.h>

#include <string>

namespace qor::platform {

// The functions of libpq this program calls, under their own names.
struct LibPq {
// The argument is a function's name, put after "::" and as a member's name: it cannot be
// parenthesised.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define QOR_LIBPQ_FUNCTION(name) decltype(&::name) name = nullptr;
#include "platform/libpq_functions.def"
#undef QOR_LIBPQ_FUNCTION
};

// libpq's functions, loaded once per process; null when the library or one of its functions
// cannot be loaded, `error` then says why.
const LibPq* libPq(std::string& error);

}  // namespace qor::platform

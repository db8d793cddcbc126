// The program's own allocation routines: never a null block, bytes in use counted for
// DEBUG M and MEMSIZE, and the out-of-memory stop when the heap is exhausted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qor { struct Run; }

namespace qor::core {

// The out-of-memory stop (bell, message 82, abort flag, exit code 1). It belongs to the
// run flow, which defines it.
[[noreturn]] void outOfMemoryStop(Run& run);

// A block of `bytes` bytes (zeroed), or the out-of-memory stop.
void* allocate(Run& run, std::size_t bytes);
// A NUL-terminated copy of the text, or the out-of-memory stop. Its length counts toward the
// total; only allocate() shows the MEMSIZE report line.
char* duplicateText(Run& run, std::string_view text);
// Frees a block of allocate() or duplicateText(); null is ignored.
void release(Run& run, void* block);

// The accounting of duplicateText() and release() for a text copy kept in a std::string
// (the command word): counted and traced as "Memstrdup: " when made, "Memfree: " when dropped.
std::string keptTextCopy(Run& run, std::string_view text);
void dropTextCopy(Run& run, const std::string& copy);

}  // namespace qor::core

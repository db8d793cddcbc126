// A .NDX index of any bytes: opened and searched; an error for a damaged index, never a
// crash, a hang or a read outside the buffer.
#include "dbase/index.h"
#include "fuzz_file.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qorfuzz::InputFile input(data, size, "INPUT.NDX");
    qor::dbase::Index index;
    if (!index.open(input.path()).ok()) return 0;
    for (const char* key : {"", "A", "COMMAND.COM", "ZZZZZZZZZZZZZZZ"}) (void)index.seek(key);
    int walked = 0;
    for (auto r = index.first(); r.ok() && walked < 100000; r = index.next()) ++walked;
    return 0;
}

// A .DBF file of any bytes: opened, walked record by record, every field read; an error for
// a damaged file, never a crash, a hang or a read outside the buffer.
#include "dbase/table.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qorfuzz::InputFile input(data, size, "INPUT.DBF");
    qor::dbase::Table table;
    if (!table.open(input.path()).ok()) return 0;
    int walked = 0;
    for (auto r = table.goTo(1); r.ok() && walked < 10000; r = table.skip(), ++walked) {
        for (int ref = 1; ref <= table.fieldCount(); ++ref) {
            (void)table.fieldText(ref);
            (void)table.fieldLong(ref);
            (void)table.fieldReal(ref);
        }
    }
    (void)table.goTo(table.recordCount());
    return 0;
}

// A worksheet file of any bytes, extended as an APPEND run does: refused with a worksheet
// error when it is none (or damaged), else extended with one cell and copied back; never a
// crash, a hang or a read outside the buffer.
#include "fuzz_file.h"
#include "output/worksheet.h"
#include "platform/dos_files.h"

#include <iostream>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qorfuzz::InputFile input(data, size, "QORINV.WK1");
    qor::platform::DriveMapping c;
    c.letter = 'C';
    c.hostRoot = input.folder();
    qor::platform::DosFileSystem files({c}, "C:\\");
    std::ostringstream quiet;
    auto* shown = std::cout.rdbuf(quiet.rdbuf());  // the layer shows its errors on standard output
    if (auto handle = qor::output::wks::WKSOPEN(files, "C:\\QORINV.WK1", "C:\\QORINV.WK1")) {
        qor::output::wks::WKSLABEL(*handle, qor::output::wks::DefaultFormat, 0, handle->highestRow + 1, "fuzz");
        qor::output::wks::CopiedSpan copied;
        qor::output::wks::commitExtension(*handle, handle->highestRow + 1, copied);
    }
    std::cout.rdbuf(shown);
    return 0;
}

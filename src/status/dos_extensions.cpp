// SUB: the resident DOS extensions that answer on the multiplex interrupt.
#include "core/run.h"
#include "status/captures.h"
#include "status/status_items.h"

namespace qor::status {

namespace {

// The ways a multiplex answer can show that an extension is resident; each table row picks the one
// that fits its call.
enum class Test { AlFF, Al80, AlNotZero, Never, BxNotZero };

struct Extension {
    std::uint16_t ax;
    const char* name;
    Test installed;
};

// The value in ax is the whole request: 0x1000 puts 0x10 in AH and function 0 in AL. Items are
// added in table order. The Never row is still called, but its answer adds no item.
const Extension kExtensions[] = {
    {0x0100, "PRINT", Test::AlFF},          {0x0600, "ASSIGN", Test::AlFF},
    {0x1000, "SHARE", Test::AlFF},          {0x1100, "Network", Test::AlFF},
    {0x1400, "NLSFUNC", Test::AlFF},        {0x1A00, "ANSI.SYS", Test::AlFF},
    {0x4300, "HIMEM.SYS", Test::Al80},      {0x4800, "DOSKEY.COM", Test::AlNotZero},
    {0x4B02, "Task Switcher", Test::Never}, {0xAD80, "KEYB.COM", Test::BxNotZero},
    {0xB000, "GRAFTABL.COM", Test::AlFF},   {0xB700, "APPEND.EXE", Test::AlFF},
};

bool holds(Test test, const platform::Registers& r) {
    switch (test) {
        case Test::AlFF: return r.al() == 0xFF;
        case Test::Al80: return r.al() == 0x80;
        case Test::AlNotZero: return r.al() != 0;
        case Test::Never: return false;
        case Test::BxNotZero: return r.bx != 0;
    }
    return false;
}

}  // namespace

bool captureDosExtensions(Run& run) {
    for (const Extension& extension : kExtensions) {
        // Fresh registers for each call, so that nothing carries over from the row before.
        platform::Registers in;
        in.ax = extension.ax;
        if (holds(extension.installed, run.machine.drivers().multiplex(in)))
            addTextItem(run, item::DosExtension, extension.name);
    }
    return true;
}

}  // namespace qor::status

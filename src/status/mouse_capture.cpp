// MOU: the mouse driver's type, version and interrupt.
#include "core/run.h"
#include "status/captures.h"
#include "status/status_items.h"
#include "status/status_output.h"

namespace qor::status {

namespace {

// Indexed by the driver's type number. Types start at 1, so the empty first entry only fills
// position 0.
const char* const kMouseTypes[] = {"", "Bus", "Serial", "InPort", "PS/2", "HP"};

}  // namespace

bool captureMouse(Run& run) {
    auto mouse = run.machine.drivers().mouse();
    if (!mouse) return true;
    // One value out of range discards the whole answer: only the type "UNKNOWN" is reported. The
    // type check also keeps the index into kMouseTypes within bounds.
    if (mouse->major < 6 || mouse->type < 1 || mouse->type > 5 || mouse->irq > 7) {
        addTextItem(run, item::MouseType, "UNKNOWN");
        return true;
    }
    addTextItem(run, item::MouseVersion, format("%d.%02d", mouse->major, mouse->minor));
    addTextItem(run, item::MouseType, kMouseTypes[mouse->type]);
    addNumberItem(run, item::MouseIrq, mouse->irq);
    return true;
}

}  // namespace qor::status

/*
 * Turns the network driver's packed version word into status items. vinesPresent asks only whether
 * the driver answers, while captureVines also needs a version above the limit, so a present
 * network can still add no items.
 */
#include "network/vines.h"

#include "core/run.h"
#include "status/status_items.h"
#include "status/status_output.h"

#include <cstdint>
#include <string>

namespace qor::network {

namespace {

constexpr int lowestVersion = 10000;  // a word at or below it is no version

}  // namespace

bool vinesPresent(Run& run) { return run.machine.drivers().vinesVersion().has_value(); }

void captureVines(Run& run) {
    const auto answer = run.machine.drivers().vinesVersion();
    if (!answer) return;
    // the interrupt fills one 16-bit word, taken as signed
    const int version = static_cast<std::int16_t>(static_cast<std::uint16_t>(*answer & 0xFFFF));
    // Words from 0x8000 up are negative as signed values and stop here too, so major below is 1 to
    // 3.
    if (version <= lowestVersion) return;
    // 12345 gives major 1, minor 23 and revision 45, with the text "1.23".
    const int major = version / 10000;
    const int minor = (version % 10000) / 100;
    const int revision = version % 100;
    const std::string text = status::format("%d.%02d", major, minor);
    status::addNumberItem(run, status::item::VinesMajorVersion, major);
    status::addNumberItem(run, status::item::VinesMinorVersion, minor);
    status::addTextItem(run, status::item::VinesVersion, text);
    status::addNumberItem(run, status::item::VinesRevision, revision);
    status::addTextItem(run, status::item::LanSummary, "Baynan Vines " + text);
}

}  // namespace qor::network

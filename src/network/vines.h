// Banyan Vines: presence, version and its items.
#pragma once

namespace qor {
struct Run;
}

namespace qor::network {

bool vinesPresent(Run& run);

// The Vines items (item::VinesMajorVersion to item::VinesRevision) and the LAN Summary, when
// the version word is above 10000.
void captureVines(Run& run);

}  // namespace qor::network

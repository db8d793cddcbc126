// Hands STATUS and DISKSPACE the routines of the subsystems that build on status.
#pragma once

namespace qor { struct Run; }

namespace qor::app {

void bindStatusCaptures(Run& run);

}  // namespace qor::app

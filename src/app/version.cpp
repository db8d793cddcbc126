/*
 * Gives the version text defined at build time, or "unknown" without one.
 */
#include "app/version.h"

#ifndef QOR_BUILD_VERSION
#define QOR_BUILD_VERSION "unknown"
#endif

namespace qor::app {

const char* buildVersion() { return QOR_BUILD_VERSION; }

}  // namespace qor::app

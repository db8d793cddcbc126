// A simulated PC for the file inventory tests: the profile tests/fixtures/inventory/pc.ini
// copied into a temporary folder with its drive folders; files are made there with the sizes
// and dates a test needs (SimPc::file, folder, touch) and `qor` runs against it.
#pragma once

#include "support/screen.h"
#include "support/capture.h"
#include "support/sim_pc.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qortest {

// The profile tests/fixtures/inventory/pc.ini with its drive folders.
struct Pc : SimPc {
    Pc() : SimPc(fixtureText("inventory/pc.ini"), {"a", "c", "d", "f"}) {}
};

}  // namespace qortest

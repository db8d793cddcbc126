/*
 * Runs the program search once on a simulated PC with one 100-byte program and prints what comes
 * back.
 */
#include "programs_test_support.h"

namespace {
using namespace qortest;

TEST(Smoke, Runs) {
    Pc pc;
    pc.signatures(1, {{{"NAME", "EDIT.COM"}, {"DESC", "Editor"}, {"SIZE", "100"}, {"VERSION", "1.0"}}});
    pc.file("DOS/EDIT.COM", 100);
    RunResult r = pc.qor({"PROGRAMS", "/DEBUG=34P"});
    std::cout << r.out << "\n---\n" << r.err << "\n" << r.exitCode << "\n";
}
}

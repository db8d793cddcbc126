// What a call writes to standard output or standard error, and the system Python (where
// python3-dbfread lives) for checking written files with an independent reader.
#pragma once

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace qortest {

template <class F>
std::string stderrOf(F&& call) {
    testing::internal::CaptureStderr();
    call();
    return testing::internal::GetCapturedStderr();
}

template <class F>
std::string stdoutOf(F&& call) {
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

// Runs a Python snippet in /usr/bin/python3; standard error is folded into the output.
inline RunResult python(const std::string& script) {
    TempDir d;
    writeFile(d / "check.py", script);
    return runShell("/usr/bin/python3 " + (d / "check.py").string() + " 2>&1");
}

}  // namespace qortest

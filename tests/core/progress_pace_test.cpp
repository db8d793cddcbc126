// The paced progress line: drawn at once the first time, then at most once per interval; a
// line that comes sooner is held until the next one is due or the caller settles it.
#include "core/progress_display.h"

#include "core/run.h"
#include "utils_test_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qor::core::PacedProgress;
using qortest::capture;
using qortest::UtilRun;

// One step: at `ms` after the start, show `text`, or settle when it is empty.
struct Step {
    int ms;
    std::string text;
};

struct Case {
    const char* what;
    std::vector<Step> steps;
    std::string drawn;
};

TEST(PacedProgress, DrawsTheFirstLineThenOnePerIntervalAndSettlesTheHeldOne) {
    const int interval = static_cast<int>(PacedProgress::kInterval.count());
    const Case cases[] = {
        {"a line due at the interval is drawn", {{0, "A"}, {interval, "B"}}, "AB"},
        {"lines sooner are held, the latest replacing the others, drawn when settled",
         {{0, "A"}, {10, "B"}, {20, "C"}, {30, ""}},
         "AC"},
        {"a held line is dropped when the next one is due", {{0, "A"}, {10, "B"}, {interval + 1, "C"}}, "AC"},
        {"settling with nothing held draws nothing", {{0, "A"}, {10, ""}, {20, ""}}, "A"},
        {"the interval counts from the settled line",
         {{0, "A"}, {50, "B"}, {60, ""}, {interval + 50, "C"}, {interval + 59, "D"}, {interval + 60, "E"}},
         "ABE"},
        {"held lines never drawn without a settle", {{0, "A"}, {1, "B"}}, "A"},
    };
    for (const Case& c : cases) {
        UtilRun r;
        PacedProgress::Clock::time_point now{};
        const PacedProgress::Clock::time_point start{};
        PacedProgress paced(*r.run, qor::platform::ConsoleStream::Error, [&now] { return now; });
        auto got = capture([&] {
            for (const Step& step : c.steps) {
                now = start + std::chrono::milliseconds(step.ms);
                if (step.text.empty())
                    paced.settle();
                else
                    paced.show(step.text);
            }
        });
        EXPECT_EQ(got.err, c.drawn) << c.what;
        EXPECT_EQ(got.out, "") << c.what;
    }
}

}  // namespace

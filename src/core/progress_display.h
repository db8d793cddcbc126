// Whether progress (the scanner's progress line, the dots of a long record run) is drawn, and
// how often a line that redraws itself in place is drawn.
#pragma once

#include "platform/machine.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace qor {
struct Run;
}

namespace qor::core {

// False under QUIET, and on the host when `stream` is no terminal: redrawn in place on a
// screen, each update would be one more line in a log file.
bool progressDrawn(Run& run, platform::ConsoleStream stream);

// A progress line drawn at most once per interval. The first line is drawn at once; a line
// that comes sooner than the interval after the last drawn one is held, and replaced by the
// next one, which is drawn when it is due. settle() draws the held line: the caller asks for
// it before anything else goes to the screen and at the end, so that whatever follows on the
// screen follows the line it followed before, and the last state is always drawn. A walk
// over thousands of folders a second then makes a few writes a second instead of one per
// folder; an eye follows no more on a line redrawn in place.
class PacedProgress {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;
    static constexpr std::chrono::milliseconds kInterval{100};

    PacedProgress(Run& run, platform::ConsoleStream stream, Now now = &Clock::now)
        : run_(run), stream_(stream), now_(std::move(now)) {}

    void show(std::string text);
    void settle();

private:
    void draw(const std::string& text);

    Run& run_;
    platform::ConsoleStream stream_;
    Now now_;
    bool drawnOnce_ = false;
    Clock::time_point lastDrawn_{};
    std::string held_;
    bool holding_ = false;
};

}  // namespace qor::core

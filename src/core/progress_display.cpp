/*
 * Paces a redrawn line: show() draws or holds a text, settle() draws the held one, and both finish
 * in draw().
 */
#include "core/progress_display.h"

#include "core/option_codes.h"
#include "core/option_table.h"
#include "core/run.h"
#include "platform/host_defaults.h"

#include <utility>

namespace qor::core {

bool progressDrawn(Run& run, platform::ConsoleStream stream) {
    return !optionGiven(run, opt::QUIET) && run.machine.hostDefaults().drawsProgress(stream);
}

void PacedProgress::show(std::string text) {
    const Clock::time_point now = now_();
    if (drawnOnce_ && now - lastDrawn_ < kInterval) {
        held_ = std::move(text);
        holding_ = true;
        return;
    }
    // Drawing the newer text also drops a held one, since draw() clears holding_, so a later
    // settle() cannot bring an older line back.
    lastDrawn_ = now;
    draw(text);
}

void PacedProgress::settle() {
    if (!holding_) return;
    lastDrawn_ = now_();
    draw(held_);
}

void PacedProgress::draw(const std::string& text) {
    drawnOnce_ = true;
    holding_ = false;
    run_.machine.console().write(stream_, text);
}

}  // namespace qor::core

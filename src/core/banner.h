// The two banners of a run: the first before any option is known, the second after the
// command line was parsed.
#pragma once

#include <string>
#include <string_view>

namespace qor {
struct Run;
}

namespace qor::core {

enum class BannerCall { First, Second };

// The text the call shows (empty: nothing), and whether it may be copied to a redirected
// standard output (never for a QORHELLO greeting).
struct BannerText {
    std::string text;
    bool copyable = false;
};

// What the call would show, from QORHELLO, BANNER and SPACECHAR.
BannerText bannerText(Run& run, BannerCall call);

// Shows the banner on standard error; the first copyable banner of the run also goes to a
// redirected standard output. `commandWord` is the command word as far as it is known:
// QUIET with CHECK or CHK shows nothing.
void showBanner(Run& run, BannerCall call, std::string_view commandWord);

}  // namespace qor::core

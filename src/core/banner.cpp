#include "core/banner.h"

#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"

namespace qor::core {

namespace {

constexpr std::string_view productTitle = "Network Inventory ";
constexpr std::string_view shortName = "(QOR) ";
constexpr std::string_view versionText = "1.70b";

bool isCheckWord(std::string_view word) {
    const std::string w = upperCase(word);
    return w == "CHECK" || w == "CHK";
}

}  // namespace

BannerText bannerText(Run& run, BannerCall call) {
    if (auto hello = run.machine.dos().getEnv("QORHELLO")) {
        if (call == BannerCall::Second) return {};
        return {"\n" + *hello + "\n", false};
    }
    if (call == BannerCall::First) {
        std::string title = std::string(productTitle) + std::string(shortName) + std::string(versionText);
        return {upperCase("\n" + title + "\n\n"), true};
    }
    if (optionGiven(run, opt::BANNER))
        return {upperCase(blanksForSpaceChars(run, optionValue(run, opt::BANNER)) + "\n\n"), true};
    return {"\n", true};
}

void showBanner(Run& run, BannerCall call, std::string_view commandWord) {
    if (optionGiven(run, opt::QUIET) && isCheckWord(commandWord)) return;
    BannerText banner = bannerText(run, call);
    if (banner.text.empty()) return;
    run.machine.console().err(banner.text);
    if (banner.copyable && !run.machine.console().stdoutIsTerminal()) {
        if (run.bannerCopies++ == 0) run.machine.console().out(banner.text);
    }
}

}  // namespace qor::core

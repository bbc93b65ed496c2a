/*
 * Decides whether to show the rate prompt, going by the weekday, the stored answer and the start
 * counter, and leaves the showing to the menu manager.
 */
#include "game/shell/RatePromptCheck.h"

#include "engine/core/Log.h"
#include "engine/platform/Calendar.h"
#include "engine/platform/Preferences.h"
#include "game/core/PrefsKeys.h"
#include "game/shell/MenuManager.h"
#include "game/shell/Rate.h"

namespace wardlark {

namespace {
constexpr int kSunday = 0;
constexpr int kStartsBeforeAsking = 5;
} // namespace

void RatePromptCheck(MenuManager& menuManager, wl::GameObject* ratePopUp) {
    // Sundays neither ask nor read the counter: the prompt waits for Monday.
    if (wl::Calendar::Now().weekday == kSunday) return;
    auto& prefs = wl::Preferences::Instance();
    if (prefs.HasKey(PrefsKeys::AlreadyRated)) {
        Rate::alreadyRated = prefs.GetInt(PrefsKeys::AlreadyRated);
        // Any stored value but 0 counts as an answer and ends the check for good.
        if (Rate::alreadyRated != 0) return;
    } else {
        Rate::alreadyRated = 0;
    }
    Rate::appStartedNumber = prefs.GetInt(PrefsKeys::AppStartedNumber, 0);
    wl::Log::Info("appStartedNumber " + std::to_string(Rate::appStartedNumber));
    // A counter of 5 still returns; 6 is the first that asks.
    if (Rate::appStartedNumber <= kStartsBeforeAsking) return;
    // Reset and saved before the prompt shows, so a prompt left unanswered returns only after the
    // counter has climbed past 5 again.
    Rate::appStartedNumber = 0;
    prefs.SetInt(PrefsKeys::AppStartedNumber, 0);
    prefs.Save();
    menuManager.ShowPopUpMenu(ratePopUp);
}

} // namespace wardlark

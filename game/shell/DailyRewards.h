#pragma once
// The daily reward popup "DailyReward": a streak of consecutive play days, 1
// to 6, kept under "LevelReward". On creation the component compares the
// local date with the date of the last pause, quit or taken reward
// ("VremeQuit") and, when a new day of the streak begins, brings the popup in
// with the day marked. Taking the reward counts the day's coin figure up on
// the popup (shown only, nothing is paid) and sends the popup away.
//
// The streak advances at most once per calendar day in a run: reloading the
// scene on the same day before a quit time is recorded shows nothing again.
#include "engine/core/Component.h"
#include "engine/platform/Calendar.h"

#include <array>
#include <optional>
#include <string>

namespace wl {
class Text;
}

namespace wardlark {

class DailyRewards : public wl::Component {
public:
    // Coin figure of each streak day (entry 0: no streak; day 6 counts nothing).
    static std::array<int, 7> DailyRewardAmount;
    // The current streak day, 0 to 6, persisted under "LevelReward".
    static int LevelReward;

    bool rewardCompleted = false;
    wl::Ref<wl::Text> moneyText;
    std::string lastPlayDate;
    wl::LocalDateTime quitTime;
    std::string timeQuitString;
    std::string enterDay, enterMonth, enterYear;
    std::string quitDay, quitMonth, quitYear;

    enum class Outcome { Nothing, NextDay, Restart, BrokenStreak };
    // The calendar table: the date of creation against the date last played.
    static Outcome StreakOutcome(const wl::LocalDateTime& enter, const wl::LocalDateTime& quit);

    // The image of "Day<dayNumber>/Image" turns white and fully opaque.
    void SetActiveDay(int dayNumber);
    // Bound to the popup's buttons.
    void TakeReward();
    void TakeSixthReward();
    void Collect();
    void HideAfterSixtDay();
    // The counting sequence, started by TakeReward under the name "moneyCounter".
    wl::Sequence moneyCounter(int kolicina);

    // Back to a fresh process: day 0, no outcome applied yet.
    static void ResetStatics();

    void OnCreate() override;
    void OnAppPause(bool paused) override;
    void OnQuit() override;

private:
    void CheckStreak();
    void Apply(Outcome outcome);
    void ShowPastDays();
    void RecordQuitTime();
    bool PlayOnPopUp(const char* state);

    // The date on which this run last applied an outcome.
    static std::optional<wl::LocalDateTime> appliedOn;
};

} // namespace wardlark

/*
 * Decides on creation whether today continues, restarts or leaves alone the reward streak, then
 * animates the popup and its day objects to match. CheckStreak compares the stored quit time with
 * now, StreakOutcome classifies the gap, and Apply changes LevelReward, marks the days and saves.
 * The buttons later lead to moneyCounter or, on the last day, straight to the departure. Recording
 * the quit time closes the circle, since the next creation measures from it. LevelReward and
 * appliedOn are static, so they outlive a reload of the scene.
 */
#include "game/shell/DailyRewards.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Graphic.h"
#include "game/core/PrefsKeys.h"
#include "game/shell/QuitTimeText.h"

#include <charconv>

namespace wardlark {

std::array<int, 7> DailyRewards::DailyRewardAmount{0, 100, 200, 300, 400, 500, 1000};
int DailyRewards::LevelReward = 0;
std::optional<wl::LocalDateTime> DailyRewards::appliedOn;

// After the animators (priority 0), so the popup's states can be played on creation.
WL_COMPONENT(DailyRewards, 10) {
    t.Op("SetActiveDay", &DailyRewards::SetActiveDay);
    t.Op("TakeReward", &DailyRewards::TakeReward);
    t.Op("TakeSixthReward", &DailyRewards::TakeSixthReward);
    t.Op("Collect", &DailyRewards::Collect);
    t.Op("HideAfterSixtDay", &DailyRewards::HideAfterSixtDay);
    t.Op("moneyCounter", &DailyRewards::moneyCounter);
}

namespace {
// The streak's last day, which is also the last index of DailyRewardAmount; the two must change
// together.
constexpr int kLastDay = 6;
constexpr double kCountStepSeconds = 0.07;
constexpr double kDepartAfterSeconds = 0.2;
constexpr const char* kMoneyText =
    "DailyReward/AnimationHolder/Body/CoinsHolder/AnimationHolder/Text";

bool IsThirtyOneDayMonth(int month) {
    return month == 1 || month == 3 || month == 5 || month == 7 || month == 8 || month == 10 ||
           month == 12;
}
bool IsThirtyDayMonth(int month) {
    return month == 4 || month == 6 || month == 9 || month == 11;
}

bool SameDate(const wl::LocalDateTime& a, const wl::LocalDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// The number a label shows; 0 when it shows none.
int ShownNumber(const wl::Text* label) {
    if (!label) return 0;
    int value = 0;
    const std::string& text = label->text;
    // The whole text must be a number: "120" gives 120, while "120 x" or an empty label gives 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}
} // namespace

// Repeats the initial values of the static members above, so a change to the reward figures must
// be made in both places.
void DailyRewards::ResetStatics() {
    DailyRewardAmount = {0, 100, 200, 300, 400, 500, 1000};
    LevelReward = 0;
    appliedOn.reset();
}

DailyRewards::Outcome DailyRewards::StreakOutcome(const wl::LocalDateTime& enter,
                                                  const wl::LocalDateTime& quit) {
    // Across a year's end the streak goes on from a 31st to a 1st, as from 31 December to 1
    // January; other days restart it.
    if (enter.year - quit.year > 0)
        return quit.day == 31 && enter.day == 1 ? Outcome::NextDay : Outcome::Restart;
    // Within one month the day numbers are enough. After a quit on the 10th, entering on the 11th
    // is NextDay and on the 13th BrokenStreak; the 10th itself, or an earlier day if the clock was
    // set back, is Nothing.
    if (enter.month == quit.month) {
        const int days = enter.day - quit.day;
        if (days == 1) return Outcome::NextDay;
        if (days >= 2) return Outcome::BrokenStreak;
        return Outcome::Nothing;
    }
    // In another month only the 1st can follow on directly: a quit on 30 April and an entry on 2
    // May restart the streak.
    if (enter.day != 1) return Outcome::Restart;
    // The first of a month follows the last day of the month played in; any
    // February counts from the 28th.
    if (IsThirtyOneDayMonth(quit.month))
        return quit.day == 31 ? Outcome::NextDay : Outcome::Restart;
    if (IsThirtyDayMonth(quit.month)) return quit.day == 30 ? Outcome::NextDay : Outcome::Restart;
    return quit.day >= 28 ? Outcome::NextDay : Outcome::Restart;
}

void DailyRewards::OnCreate() {
    CheckStreak();
}

void DailyRewards::CheckStreak() {
    wl::GameObject* label = world().FindPath(kMoneyText);
    moneyText = label ? label->GetComponent<wl::Text>() : nullptr;
    // The label starts from 0 because moneyCounter reads its starting figure from this text.
    if (wl::Text* text = moneyText.get())
        text->text = "0";
    else
        wl::Log::Errorf("DailyRewards: no coin label at \"{}\"", kMoneyText);

    const wl::LocalDateTime enter = wl::Calendar::Now();
    enterDay = std::to_string(enter.day);
    enterMonth = std::to_string(enter.month);
    enterYear = std::to_string(enter.year);

    auto& prefs = wl::Preferences::Instance();
    LevelReward = prefs.GetInt(PrefsKeys::LevelReward, 0);
    // No quit time has been stored yet, so there is nothing to compare with. The streak is saved
    // as 0 and no popup comes; a later NextDay outcome then makes it day 1.
    if (!prefs.HasKey(PrefsKeys::VremeQuit)) {
        LevelReward = 0;
        prefs.SetInt(PrefsKeys::LevelReward, LevelReward);
        prefs.Save();
        return;
    }
    lastPlayDate = prefs.GetString(PrefsKeys::VremeQuit);
    const std::optional<wl::LocalDateTime> quit = QuitTimeText::Read(lastPlayDate);
    // An unreadable date leaves the stored streak as it is.
    if (!quit) {
        wl::Log::Errorf("DailyRewards: the stored \"VremeQuit\" \"{}\" is not a date and time; "
                        "no reward popup",
                        lastPlayDate);
        return;
    }
    quitTime = *quit;
    quitDay = std::to_string(quitTime.day);
    quitMonth = std::to_string(quitTime.month);
    quitYear = std::to_string(quitTime.year);

    const Outcome outcome = StreakOutcome(enter, quitTime);
    // Returns before appliedOn is set, so a creation that changes nothing does not use up the
    // day's one outcome.
    if (outcome == Outcome::Nothing) return;
    // Until a quit time of today is recorded every load of the scene sees the
    // same earlier date; the streak moves on once a day only.
    if (appliedOn && SameDate(*appliedOn, enter)) {
        wl::Log::Info("DailyRewards: today's reward was already given in this run");
        return;
    }
    appliedOn = enter;
    Apply(outcome);
}

bool DailyRewards::PlayOnPopUp(const char* state) {
    wl::GameObject* popup = world().Find("DailyReward");
    auto* animator = popup ? popup->GetComponent<wl::Animator>() : nullptr;
    if (!animator) {
        wl::Log::Errorf("DailyRewards: no \"DailyReward\" popup with an Animator to play \"{}\"",
                        state);
        return false;
    }
    animator->Play(state, 0, 0);
    return true;
}

void DailyRewards::Apply(Outcome outcome) {
    // Day 6 has no successor: from 5 the next day gives 6, from 6 it restarts at 1.
    if (outcome == Outcome::NextDay && LevelReward > kLastDay - 1) outcome = Outcome::Restart;
    // The popup comes first, so if it cannot be played the streak neither moves nor is saved.
    if (!PlayOnPopUp("DailyRewardArrival")) return;
    if (outcome == Outcome::NextDay) {
        ++LevelReward;
    } else {
        LevelReward = 1;
    }
    SetActiveDay(LevelReward);
    ShowPastDays();
    // A broken streak plays its animation on the object named "DayOne"; a restart plays it on
    // "Day1", and a fourth day on "Day4".
    const std::string dayName =
        outcome == Outcome::BrokenStreak ? "DayOne" : "Day" + std::to_string(LevelReward);
    wl::GameObject* day = world().Find(dayName);
    auto* animator = day ? day->GetComponent<wl::Animator>() : nullptr;
    if (!animator) {
        wl::Log::Errorf("DailyRewards: no day object \"{}\" with an Animator", dayName);
        return;
    }
    animator->Play("DailyRewardDay", 0, 0);
    // Reached only when the day's animation has started; the early return above leaves the stored
    // streak at its old value.
    auto& prefs = wl::Preferences::Instance();
    prefs.SetInt(PrefsKeys::LevelReward, LevelReward);
    prefs.Save();
}

void DailyRewards::SetActiveDay(int dayNumber) {
    const std::string path = "Day" + std::to_string(dayNumber) + "/Image";
    wl::GameObject* object = world().FindPath(path);
    auto* image = object ? object->GetComponent<wl::Image>() : nullptr;
    if (!image) {
        wl::Log::Errorf("DailyRewards: no day image at \"{}\"", path);
        return;
    }
    image->color = wl::Color{1, 1, 1, 1};
}

// The days of the streak already played show their check mark (the optional
// child "Done" of each day object), so a child sees how far the streak goes.
void DailyRewards::ShowPastDays() {
    for (int day = 1; day <= kLastDay; ++day) {
        wl::GameObject* done = world().FindPath("Day" + std::to_string(day) + "/Done");
        // On day 3 the marks of days 1 and 2 are on and those of days 3 to 6 off. Both states are
        // set, so marks left on from before are cleared.
        if (done) done->SetActive(day < LevelReward);
    }
}

void DailyRewards::TakeReward() {
    // Lets one tap through: a second one during the count would start another moneyCounter on the
    // same label.
    if (rewardCompleted) return;
    if (LevelReward != kLastDay) {
        // The streak comes from stored preferences, so it is checked against the array before
        // indexing. A value outside it uses entry 0, a count of nothing that still records the
        // time and sends the popup away.
        const int day = LevelReward >= 0 && LevelReward < static_cast<int>(DailyRewardAmount.size())
                            ? LevelReward
                            : 0;
        StartSequence(moneyCounter(DailyRewardAmount[static_cast<std::size_t>(day)]),
                      "moneyCounter");
    }
    rewardCompleted = true;
}

void DailyRewards::TakeSixthReward() {
    rewardCompleted = true;
}

void DailyRewards::Collect() {
    if (LevelReward > kLastDay - 1) {
        // Day 6 counts nothing: the one button also sends the popup away, so
        // the tap is answered.
        if (!rewardCompleted) HideAfterSixtDay();
        TakeSixthReward();
    } else {
        TakeReward();
    }
}

void DailyRewards::HideAfterSixtDay() {
    PlayOnPopUp("DailyRewardDeparting");
}

// Counts in steps of a tenth of the amount: 300 from 0 goes up by 30 and takes ten steps. An
// amount of 25 steps by 2, reaches 24 after twelve steps, and the thirteenth, 26, is cut back to
// 25. With an amount of 0 the loop is skipped.
wl::Sequence DailyRewards::moneyCounter(int kolicina) {
    int current = ShownNumber(moneyText.get());
    const int target = current + kolicina;
    // At least one a step, and the last step stops on the target, so the
    // count ends for any figure.
    int step = kolicina / 10;
    if (step == 0) step = kolicina > 0 ? 1 : -1;
    while (current != target) {
        current += step;
        if ((step > 0 && current > target) || (step < 0 && current < target)) current = target;
        // The label is looked up through its Ref at each step, since it may go away during the
        // waits; the count then runs on unseen.
        if (wl::Text* text = moneyText.get()) text->text = std::to_string(current);
        co_await wl::Wait(kCountStepSeconds);
    }
    // Recorded before the popup leaves, so a reload later the same day finds today's date and gets
    // Nothing.
    RecordQuitTime();
    co_await wl::Wait(kDepartAfterSeconds);
    PlayOnPopUp("DailyRewardDeparting");
}

void DailyRewards::OnAppPause(bool paused) {
    // Only going into the pause counts; coming back leaves the stored time alone.
    if (paused) RecordQuitTime();
}

void DailyRewards::OnQuit() {
    RecordQuitTime();
}

void DailyRewards::RecordQuitTime() {
    timeQuitString = QuitTimeText::Write(wl::Calendar::Now());
    auto& prefs = wl::Preferences::Instance();
    prefs.SetString(PrefsKeys::VremeQuit, timeQuitString);
    // Saved at once, since after a pause or quit there may be no later chance to write it.
    prefs.Save();
}

} // namespace wardlark

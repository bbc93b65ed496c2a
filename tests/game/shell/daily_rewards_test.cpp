// The daily reward calendar: the streak table, the outcomes on the popup, the
// count-up, the recorded quit time and its text forms.
#include "TestWorld.h"

#include "engine/anim/Animator.h"
#include "engine/platform/Calendar.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Graphic.h"
#include "game/audio/AnimEvents.h"
#include "game/core/PrefsKeys.h"
#include "game/shell/DailyRewards.h"
#include "game/shell/QuitTimeText.h"

#include <gtest/gtest.h>

#include <memory>

using namespace wardlark;
using Outcome = DailyRewards::Outcome;

namespace {

// Minute and second keep their defaults, and the weekday is not worked out here. A test that
// compares a whole date has to fill in the weekday itself.
wl::LocalDateTime Date(int year, int month, int day, int hour = 12) {
    wl::LocalDateTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    return t;
}

// The colour of a day that has not been lit. It differs from a lit day's {1, 1, 1, 1} only in
// alpha, so the colour checks really test the alpha.
const wl::Color kDim{1, 1, 1, 0.35f};

// The popup as the main scene holds it:
// DailyReward (Image, Animator, DailyRewards)
//   AnimationHolder/Body/CoinsHolder/AnimationHolder/Text
//   AnimationHolder/Body/Days/Day1..Day6 (Animator) / Image, and DayOne (Animator)
struct Popup {
    // Owns the world that the raw pointers below point into. They are valid only while this world
    // lives, and so they are replaced together with it.
    std::unique_ptr<wl::test::TestWorld> w;
    DailyRewards* rewards = nullptr;
    wl::Animator* animator = nullptr;
    wl::Text* coins = nullptr;

    wl::GameObject* Day(const std::string& path) const { return w->world().FindPath(path); }
    wl::Animator* DayAnimator(const std::string& name) const {
        return Day(name)->GetComponent<wl::Animator>();
    }
    wl::Color DayColor(int day) const {
        return w->world()
            .FindPath("Day" + std::to_string(day) + "/Image")
            ->GetComponent<wl::Image>()
            ->color;
    }
    bool Shown() const { return animator->IsInState("DailyRewardArrival"); }
};

// Each test plays a series of app starts: Store writes what an earlier visit left, Create loads
// the scene on a chosen date, and the checks read the popup and the preferences. Preferences and
// the DailyRewards statics outlive a Create, which is what lets a streak run over several days;
// SetUp clears them between tests. Store has to come before Create, because the outcome is decided
// while the popup is being created.
class DailyReward : public ::testing::Test {
protected:
    void SetUp() override {
        wl::Preferences::Open("");
        DailyRewards::ResetStatics();
    }
    // The test date is global, so it is removed here to keep it from reaching tests outside this
    // fixture.
    void TearDown() override { wl::Calendar::SetNowForTesting(std::nullopt); }

    // Creates the popup (a load of its scene) on `today`.
    Popup& Create(const wl::LocalDateTime& today) {
        // Create returns a reference to this one member. A reference from an earlier Create
        // therefore shows the new popup after the next call, and component pointers copied out of
        // the old one dangle.
        popup = Popup{}; // the previous scene goes first
        // Set before the popup wakes, since it compares the stored quit time with this date.
        wl::Calendar::SetNowForTesting(today);
        popup.w = std::make_unique<wl::test::TestWorld>();
        wl::test::TestWorld& w = *popup.w;
        // The root stays inactive until its children and components are in place. Activating it at
        // the end lets DailyRewards start with the full hierarchy it looks up.
        wl::GameObject* root = w.InactiveObject("DailyReward");
        root->AddComponent<wl::Image>();
        popup.animator = root->AddComponent<wl::Animator>();
        popup.animator->controller.name = "DailyReward";
        root->AddComponent<AnimEvents>(); // its sounds
        wl::GameObject* body = w.Object("Body", w.Object("AnimationHolder", root));
        wl::GameObject* holder = w.Object("AnimationHolder", w.Object("CoinsHolder", body));
        popup.coins = w.Object("Text", holder)->AddComponent<wl::Text>();
        // A figure no test expects, so a later "0" proves that the popup wrote the text itself.
        popup.coins->text = "999";
        wl::GameObject* days = w.Object("Days", body);
        for (int d = 1; d <= 6; ++d) {
            wl::GameObject* day = w.Object("Day" + std::to_string(d), days);
            day->AddComponent<wl::Animator>()->controller.name = "DailyRewardDay";
            w.Object("Image", day)->AddComponent<wl::Image>()->color = kDim;
            // Starts hidden, so a Done mark found active was switched on by the popup.
            w.Object("Done", day)->SetActive(false);
        }
        // A separate object from Day1, with its own animator. A broken streak plays this one,
        // while a streak that wraps from day 6 plays Day1.
        w.Object("DayOne", days)->AddComponent<wl::Animator>()->controller.name = "DailyRewardDay";
        popup.rewards = root->AddComponent<DailyRewards>();
        root->SetActive(true);
        return popup;
    }
    void Store(const std::string& quitText, int levelReward) {
        auto& prefs = wl::Preferences::Instance();
        prefs.SetString(PrefsKeys::VremeQuit, quitText);
        prefs.SetInt(PrefsKeys::LevelReward, levelReward);
    }
    static std::string Stored() {
        // The fallback tells a key that was never written from a stored text; the -1 in StoredDay
        // does the same for a stored day 0.
        return wl::Preferences::Instance().GetString(PrefsKeys::VremeQuit, "(absent)");
    }
    static int StoredDay() {
        return wl::Preferences::Instance().GetInt(PrefsKeys::LevelReward, -1);
    }

    Popup popup;
};

} // namespace

TEST(DailyRewardCalendar, EveryRowOfTheStreakTable) {
    struct Case {
        const char* name;
        // The quit date comes first here, in reading order, but StreakOutcome takes the enter date
        // first. Swapping them would turn each later day into a clock set back.
        wl::LocalDateTime quit, enter;
        Outcome expected;
    };
    // Inside one month a gap of one day is NextDay and the longer gap, 5 to 8 May, is
    // BrokenStreak. Across a month end, the last day to the 1st is NextDay and the other pairs are
    // Restart, even 15 April to 2 May. 28 February counts as a last day in leap years too, so 28
    // February 2024 to 1 March is NextDay although two days lie between them. The same date or an
    // earlier one gives Nothing.
    const std::vector<Case> cases{
        {"30 Apr to 1 May", Date(2024, 4, 30), Date(2024, 5, 1), Outcome::NextDay},
        {"29 Apr to 1 May", Date(2024, 4, 29), Date(2024, 5, 1), Outcome::Restart},
        {"31 May to 1 Jun", Date(2024, 5, 31), Date(2024, 6, 1), Outcome::NextDay},
        {"30 May to 1 Jun", Date(2024, 5, 30), Date(2024, 6, 1), Outcome::Restart},
        {"28 Feb to 1 Mar", Date(2023, 2, 28), Date(2023, 3, 1), Outcome::NextDay},
        {"28 Feb to 1 Mar, leap year", Date(2024, 2, 28), Date(2024, 3, 1), Outcome::NextDay},
        {"29 Feb to 1 Mar, leap year", Date(2024, 2, 29), Date(2024, 3, 1), Outcome::NextDay},
        {"27 Feb to 1 Mar", Date(2023, 2, 27), Date(2023, 3, 1), Outcome::Restart},
        {"31 Dec to 1 Jan", Date(2023, 12, 31), Date(2024, 1, 1), Outcome::NextDay},
        {"30 Dec to 1 Jan", Date(2023, 12, 30), Date(2024, 1, 1), Outcome::Restart},
        {"31 Dec to 2 Jan", Date(2023, 12, 31), Date(2024, 1, 2), Outcome::Restart},
        {"5 May to 6 May", Date(2024, 5, 5), Date(2024, 5, 6), Outcome::NextDay},
        {"5 May to 8 May", Date(2024, 5, 5), Date(2024, 5, 8), Outcome::BrokenStreak},
        {"same day", Date(2024, 5, 6, 9), Date(2024, 5, 6, 21), Outcome::Nothing},
        {"clock set back", Date(2024, 5, 9), Date(2024, 5, 6), Outcome::Nothing},
        {"15 Apr to 2 May", Date(2024, 4, 15), Date(2024, 5, 2), Outcome::Restart},
    };
    for (const Case& k : cases)
        EXPECT_EQ(DailyRewards::StreakOutcome(k.enter, k.quit), k.expected) << k.name;
}

TEST_F(DailyReward, FirstRunStoresDayZeroAndThePauseRecordsTheQuitTime) {
    Popup& p = Create(Date(2024, 5, 6, 10));
    EXPECT_EQ(StoredDay(), 0);
    EXPECT_FALSE(p.Shown());
    EXPECT_EQ(p.coins->text, "0");
    EXPECT_EQ(Stored(), "(absent)");

    p.w->world().SendAppPause(true);
    EXPECT_EQ(Stored(), "2024-05-06 10:00:00");
    // The clock moves on an hour so that a write on resume would show as 11:00:00; with the time
    // unchanged it would go unnoticed.
    wl::Calendar::SetNowForTesting(Date(2024, 5, 6, 11));
    p.w->world().SendAppPause(false); // resuming records nothing
    EXPECT_EQ(Stored(), "2024-05-06 10:00:00");
    p.w->world().SendQuit();
    EXPECT_EQ(Stored(), "2024-05-06 11:00:00");
    EXPECT_FALSE(wl::Preferences::Instance().IsDirty()) << "saved at once";
}

TEST_F(DailyReward, BackOnTheSameDayNothingHappens) {
    Store("2024-05-06 08:00:00", 2);
    // Ten hours have passed, but the date is the same. Calendar dates decide, not elapsed hours.
    Popup& p = Create(Date(2024, 5, 6, 18));
    EXPECT_FALSE(p.Shown());
    EXPECT_EQ(p.coins->text, "0");
    EXPECT_EQ(DailyRewards::LevelReward, 2);
    EXPECT_EQ(p.DayColor(2), kDim);
}

TEST_F(DailyReward, DayFiveThenSixThenOneAgain) {
    // The inner scope ends the use of p before the next Create destroys its world.
    Store("2024-05-05 19:00:00", 5);
    {
        Popup& p = Create(Date(2024, 5, 6));
        EXPECT_TRUE(p.Shown());
        EXPECT_EQ(StoredDay(), 6);
        EXPECT_EQ(p.DayColor(6), (wl::Color{1, 1, 1, 1}));
        EXPECT_TRUE(p.DayAnimator("Day6")->IsInState("DailyRewardDay"));
        // With day 6 reached, days 1 to 5 carry the Done mark. The current day does not, since it
        // is only being collected now.
        for (int d = 1; d <= 6; ++d)
            EXPECT_EQ(p.Day("Day" + std::to_string(d) + "/Done")->activeSelf(), d < 6) << d;
        p.rewards->TakeReward(); // day 6 counts nothing
        p.w->Seconds(1.5);
        EXPECT_EQ(p.coins->text, "0");
        EXPECT_EQ(p.rewards->RunningSequenceCount(), 0);
        EXPECT_TRUE(p.rewards->rewardCompleted);
        // Records 6 May as the quit time, which the next Create compares with 7 May. Day 6 is the
        // last, so the streak goes on at day 1 and not at 7.
        p.w->world().SendQuit();
    }
    Popup& next = Create(Date(2024, 5, 7));
    EXPECT_TRUE(next.Shown());
    EXPECT_EQ(StoredDay(), 1);
    EXPECT_TRUE(next.DayAnimator("Day1")->IsInState("DailyRewardDay"));
    EXPECT_EQ(next.DayColor(1), (wl::Color{1, 1, 1, 1}));
    EXPECT_FALSE(next.Day("Day1/Done")->activeSelf());
}

TEST_F(DailyReward, CollectOnDaySixSendsThePopupAway) {
    Store("2024-05-05 19:00:00", 5);
    Popup& p = Create(Date(2024, 5, 6));
    p.w->Seconds(1);
    // No frame runs between this call and the checks: with nothing to count, Collect starts the
    // departure at once.
    p.rewards->Collect();
    EXPECT_TRUE(p.animator->IsInState("DailyRewardDeparting"));
    EXPECT_TRUE(p.rewards->rewardCompleted);
    EXPECT_EQ(p.coins->text, "0");
}

TEST_F(DailyReward, DayThreeCountsUpInTenStepsThenLeaves) {
    Store("2024-05-05 19:00:00", 2);
    Popup& p = Create(Date(2024, 5, 6, 9));
    ASSERT_EQ(DailyRewards::LevelReward, 3);
    p.w->Seconds(1);
    p.w->world().SetFrameDelta(0.005f); // fine frames, to see the 0.07 s steps
    p.rewards->Collect();
    // The first figure is read right after Collect, before a frame has run: the count shows its
    // first step, 300 / 10 = 30, immediately.
    std::vector<std::string> shown{p.coins->text};
    double departedAt = -1, recordedAt = -1;
    const double tapped = p.w->world().time().time;
    // The loop samples the text, the animator and the stored time after each frame. Its 1.5 s
    // leave room beyond the departure expected at 0.9 s.
    while (p.w->world().time().time - tapped < 1.5) {
        p.w->Frames(1);
        if (shown.back() != p.coins->text) shown.push_back(p.coins->text);
        if (departedAt < 0 && p.animator->IsInState("DailyRewardDeparting"))
            departedAt = p.w->world().time().time - tapped;
        if (recordedAt < 0 && Stored() != "2024-05-05 19:00:00")
            recordedAt = p.w->world().time().time - tapped;
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"30", "60", "90", "120", "150", "180", "210", "240",
                                               "270", "300"}));
    EXPECT_EQ(Stored(), "2024-05-06 09:00:00") << "the quit time is recorded after the count";
    // Ten steps of 0.07 s make 0.7 s. The departure follows about 0.2 s later, so the quit time is
    // stored before the popup leaves.
    EXPECT_NEAR(recordedAt, 0.7, 0.02);
    EXPECT_NEAR(departedAt, 0.9, 0.03);

    p.rewards->TakeReward(); // a second tap
    p.w->Seconds(1);
    EXPECT_EQ(p.coins->text, "300");
}

TEST_F(DailyReward, TheCountEndsOnFiguresThatAreNotMultiplesOfTen) {
    // Each figure strains a count in ten whole steps differently: 105 / 10 is 10, which reaches
    // only 100 after ten steps; 7 / 10 is 0, which would never advance; 0 has nothing to count.
    // SetUp runs once per test, so each round resets the preferences and statics itself.
    for (int figure : {105, 7, 0}) {
        wl::Preferences::Open("");
        DailyRewards::ResetStatics();
        // The table is indexed by day. The stored day 0 moves on to day 1, so entry 1 is the one
        // paid out.
        DailyRewards::DailyRewardAmount[1] = figure;
        Store("2024-05-04 19:00:00", 0);
        Popup& p = Create(Date(2024, 5, 5));
        ASSERT_EQ(DailyRewards::LevelReward, 1) << "restart";
        p.rewards->TakeReward();
        p.w->Seconds(3);
        EXPECT_EQ(p.coins->text, std::to_string(figure));
        EXPECT_EQ(p.rewards->RunningSequenceCount(), 0) << figure;
        // Both states are accepted because after 3 s the departure may be still playing or already
        // over.
        EXPECT_TRUE(p.animator->IsInState("DailyRewardHidden") ||
                    p.animator->IsInState("DailyRewardDeparting"))
            << figure;
    }
}

TEST_F(DailyReward, ABrokenStreakPlaysDayOne) {
    Store("2024-05-02 19:00:00", 4);
    // Four days in the same month make a BrokenStreak. The day goes back to 1 and Day1's image is
    // lit, but the animation plays on DayOne.
    Popup& p = Create(Date(2024, 5, 6));
    EXPECT_TRUE(p.Shown());
    EXPECT_EQ(StoredDay(), 1);
    EXPECT_TRUE(p.DayAnimator("DayOne")->IsInState("DailyRewardDay"));
    EXPECT_FALSE(p.DayAnimator("Day1")->IsInState("DailyRewardDay"));
    EXPECT_EQ(p.DayColor(1), (wl::Color{1, 1, 1, 1}));
}

TEST_F(DailyReward, TheStreakMovesOnOnceADayHoweverOftenTheSceneLoads) {
    Store("2024-05-05 19:00:00", 2);
    // No pause or quit follows, so the stored quit time is still 5 May. The next two loads again
    // look like a next day, and something other than that time has to hold the streak at 3.
    Create(Date(2024, 5, 6, 9));
    EXPECT_EQ(StoredDay(), 3);
    // Back to the menu twice before any pause or quit.
    Popup& again = Create(Date(2024, 5, 6, 9));
    EXPECT_FALSE(again.Shown());
    Popup& later = Create(Date(2024, 5, 6, 10));
    EXPECT_EQ(StoredDay(), 3);
    EXPECT_EQ(DailyRewards::LevelReward, 3);
    // Only now does 6 May become the quit time, making 7 May the following day.
    later.w->world().SendQuit();
    // The next day still counts.
    Popup& tomorrow = Create(Date(2024, 5, 7, 9));
    EXPECT_TRUE(tomorrow.Shown());
    EXPECT_EQ(StoredDay(), 4);
}

TEST_F(DailyReward, AnUnreadableQuitTimeShowsNoPopup) {
    // Text that cannot be read leaves the stored day as it was: the streak is neither advanced nor
    // reset, and the problem is logged.
    Store("Montag, 6. Mai", 3);
    Popup& p = Create(Date(2024, 5, 7));
    EXPECT_FALSE(p.Shown());
    EXPECT_EQ(StoredDay(), 3);
    EXPECT_TRUE(p.w->ErrorContains("is not a date and time"));
}

TEST_F(DailyReward, QuitTimesInTheOlderDeviceFormsStillCount) {
    // All three texts mean 5 May 2024. Day and month are equal, so this test does not depend on
    // which of them is read first.
    for (const char* older : {"5/5/2024 7:30:00 PM", "05/05/2024 19:30:00", "5.5.2024. 19:30:00"}) {
        wl::Preferences::Open("");
        DailyRewards::ResetStatics();
        Store(older, 1);
        Popup& p = Create(Date(2024, 5, 6));
        EXPECT_TRUE(p.Shown()) << older;
        EXPECT_EQ(StoredDay(), 2) << older;
    }
}

TEST(QuitTimeTextForms, FixedFormFirstThenTheOlderForms) {
    struct Case {
        const char* text;
        std::optional<wl::LocalDateTime> expected;
    };
    // Adds what Date leaves out. The weekday is computed from the date so that the expected value
    // is complete when compared with Read's result.
    auto at = [](int y, int mo, int d, int h, int mi, int s) {
        wl::LocalDateTime t = Date(y, mo, d, h);
        t.minute = mi;
        t.second = s;
        t.weekday = wl::Calendar::Weekday(y, mo, d);
        return t;
    };
    // With slashes the month comes first, so 05/01 is 1 May, unless the first number cannot be a
    // month, as in 25/12. With dots the day comes first. 12:10 AM is hour 0, and hour 13 with PM
    // is refused, as are 30 February, a two-digit year and dashes outside the fixed form.
    const std::vector<Case> cases{
        {"2024-05-01 18:30:05", at(2024, 5, 1, 18, 30, 5)},
        {"5/1/2024 6:30:05 PM", at(2024, 5, 1, 18, 30, 5)},
        {"5/1/2024 12:10:00 AM", at(2024, 5, 1, 0, 10, 0)},
        {"05/01/2024 18:30:05", at(2024, 5, 1, 18, 30, 5)},
        {"25/12/2024 08:00:00", at(2024, 12, 25, 8, 0, 0)}, // a day first when it must be
        {"1.5.2024. 18:30:05", at(2024, 5, 1, 18, 30, 5)},
        {"01.05.2024 18:30:05", at(2024, 5, 1, 18, 30, 5)},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
        {"2/30/2024 10:00:00", std::nullopt},
        {"5/1/24 10:00:00", std::nullopt},
        {"5/1/2024 13:00:00 PM", std::nullopt},
        {"5-1-2024 10:00:00", std::nullopt},
    };
    for (const Case& k : cases)
        EXPECT_EQ(QuitTimeText::Read(k.text), k.expected) << k.text;
    // Single digits are padded with zeros, which gives the fixed form that Read tries first.
    EXPECT_EQ(QuitTimeText::Write(at(2024, 1, 2, 3, 4, 5)), "2024-01-02 03:04:05");
}

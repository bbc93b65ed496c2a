// The blood-pressure gauge on the pump's tap tool: its three ranges, when the
// values start running and when they settle.
#include "TapTestScene.h"

#include "game/tools/BloodPressureGenerator.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace wardlark;
using namespace wardlark::test;

namespace {

// Puts a BloodPressureGenerator on the same object as the stage's tap tool and watches its Text
// while the tool is tapped. Most tests go through OnTarget, tap, then sample the display with
// Shown or Changing. Both samplers run the world's clock, so their time counts towards the delays
// in each test.
class Pump : public ::testing::Test {
protected:
    Pump() : s(w) {
        s.tool->name = "PumpTool";
        s.anim->controller = wl::ControllerAsset{"PumpTool"};
        s.tap->animationName = "Pumping";
        s.tap->itemSound = "PressurePumpSound";
        display = w.Object("Values", s.onTarget)->AddComponent<wl::Text>();
        display->text = "120\n80\n72";
        gauge = s.tool->AddComponent<BloodPressureGenerator>();
        gauge->bloodPressureText = display;
    }

    // The counts are set before LayOut, and equal bounds fix the number of targets. targetItems is
    // read only after the following frame.
    void OnTarget(int taps, int targets = 1) {
        s.tap->tapsNeeded = taps;
        s.tap->targetItemsCountMin = s.tap->targetItemsCountMax = targets;
        s.LayOut();
        w.Frames(1);
        s.DragOnto(s.tap->targetItems.at(0).get());
        ASSERT_TRUE(s.tap->readyForTapping);
    }

    // How many different displays were shown over `seconds`.
    std::size_t Shown(double seconds) {
        // Starts with the text already on display, so a display that stays still gives 1, not 0.
        std::set<std::string> texts{display->text};
        const double end = w->time().time + seconds;
        while (w->time().time < end) {
            w.Frames(1);
            texts.insert(display->text);
        }
        return texts.size();
    }
    // At ten draws a second, 0.35 s covers about three draws.
    bool Changing() { return Shown(0.35) > 1; }

    // Must stay declared before s: members are built in this order, and s is constructed from w.
    wl::test::TestWorld w;
    TapStage s;
    wl::Text* display = nullptr;
    BloodPressureGenerator* gauge = nullptr;
};

TEST_F(Pump, EveryValueLiesInItsRangeAndTheUpperBoundsNeverAppear) {
    gauge->StartChangingValues();
    int minUpper = 1000, maxUpper = 0, minLower = 1000, maxLower = 0, minRate = 1000, maxRate = 0;
    // 1500 samples of 0.1 s are 150 s of world time, enough for both ends of each range to turn
    // up.
    for (int draw = 0; draw < 1500; ++draw) {
        w.Seconds(0.1);
        minUpper = std::min(minUpper, gauge->upperPressure);
        maxUpper = std::max(maxUpper, gauge->upperPressure);
        minLower = std::min(minLower, gauge->lowerPressure);
        maxLower = std::max(maxLower, gauge->lowerPressure);
        minRate = std::min(minRate, gauge->heartRate);
        maxRate = std::max(maxRate, gauge->heartRate);
        ASSERT_EQ(display->text, std::to_string(gauge->upperPressure) + "\n" +
                                     std::to_string(gauge->lowerPressure) + "\n" +
                                     std::to_string(gauge->heartRate));
    }
    // Exact extremes catch a range that is too narrow as well as one that is too wide.
    EXPECT_EQ(minUpper, 100);
    EXPECT_EQ(maxUpper, 138);
    EXPECT_EQ(minLower, 65);
    EXPECT_EQ(maxLower, 94);
    EXPECT_EQ(minRate, 55);
    EXPECT_EQ(maxRate, 89);
}

TEST_F(Pump, ANewDrawIsShownTenTimesASecond) {
    gauge->StartChangingValues();
    // 1 s of changing shows the first draw and about ten more.
    const std::size_t shown = Shown(1.0);
    EXPECT_GE(shown, 9u);
    EXPECT_LE(shown, 12u);
}

TEST_F(Pump, PickingThePumpUpDoesNotStartTheValues) {
    s.tap->tapsNeeded = 3;
    s.LayOut();
    w.Frames(1);
    s.Down(s.ToolAt());
    w.Frames(1);
    EXPECT_FALSE(Changing());
    EXPECT_EQ(display->text, "120\n80\n72");
}

TEST_F(Pump, WithOneTapTheValuesRunFromTheTapAndSettleSoonAfter) {
    OnTarget(1);
    EXPECT_EQ(display->text, "120\n80\n72");
    s.TapTool();
    // With tapsNeeded 1 the same tap is first and last: it starts the values and also leads to
    // their stop.
    EXPECT_NE(display->text, "120\n80\n72");
    EXPECT_TRUE(Changing()); // about 0.37 s after the tap
    w.Seconds(0.4);          // 0.7 s after the tap they stop
    const std::string settled = display->text;
    EXPECT_EQ(Shown(1.0), 1u);
    EXPECT_EQ(display->text, settled);
    EXPECT_EQ(gauge->RunningSequenceCount(), 0);
}

TEST_F(Pump, WithThreeTapsTheValuesRunFromTheFirstTapAndSettleAfterTheThird) {
    OnTarget(3);
    s.TapTool();
    // Longer than the 0.7 s after which a last tap stops the values, so a stop begun by the first
    // tap would show here.
    w.Seconds(0.75);
    EXPECT_TRUE(Changing()); // not stopped by the first tap's count
    s.TapTool();
    w.Seconds(0.75);
    EXPECT_TRUE(Changing());
    s.TapTool();
    w.Seconds(0.4);
    // Samples from 0.4 s to about 0.75 s after the tap, so it sees the last draws and ends once
    // they have stopped.
    EXPECT_TRUE(Changing()); // until about 0.7 s after the third tap
    EXPECT_EQ(Shown(1.0), 1u);
    EXPECT_EQ(gauge->RunningSequenceCount(), 0);
    EXPECT_TRUE(s.tap->CheckIfAllItemsAreFinished());
    EXPECT_EQ(s.Plays("PressurePumpSound"), 3);
}

// Each target of the pump starts with tapsOnItem 0, so the gauge runs again
// on the first tap of the second target.
TEST_F(Pump, TheSecondTargetsFirstTapStartsTheValuesAgain) {
    OnTarget(1, 2);
    s.TapTool();
    w.Seconds(2);
    ASSERT_EQ(s.tap->itemsDone, (std::vector<bool>{true, false}));
    EXPECT_FALSE(Changing());
    w.Seconds(2); // home again
    s.DragOnto(s.tap->targetItems.at(1).get());
    ASSERT_TRUE(s.tap->readyForTapping);
    ASSERT_EQ(s.tap->tapsOnItem, 0);
    s.TapTool();
    EXPECT_TRUE(Changing());
    w.Seconds(1);
    EXPECT_FALSE(Changing());
    EXPECT_TRUE(s.tap->CheckIfAllItemsAreFinished());
}

TEST(PumpWithoutTapTool, APressIsLogged) {
    wl::test::TestWorld w;
    wl::GameObject* pump = w.Object("Pump");
    pump->AddComponent<BloodPressureGenerator>();
    // The box gives the press at the origin something to hit; the event is handled in the next
    // frame.
    AddBox(pump, {6, 6});
    wl::Input::Push(w.world(), {wl::InputEventType::PointerDown, ScreenOf({0, 0, 0})});
    w.Frames(1);
    EXPECT_TRUE(w.ErrorContains("the gauge's object has no TapingItem"));
}

} // namespace

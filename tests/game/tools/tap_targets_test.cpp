// The tap tool's targets: how many are drawn at set-up, what becomes of the
// candidates and indicators, and a tool with two targets, each tapped from 0.
#include "CaseName.h"
#include "TapTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace wardlark;
using namespace wardlark::test;

namespace {

// One draw: how many candidates there are, the bounds for the number of targets, and the number
// expected. The cases allow just one possible result each, so `chosen` can be a fixed number
// although the draw is random.
struct CountCase : wl::test::NamedCase {
    int candidates;
    int min, max;
    int chosen;
};

// Fixture for the draw alone: nothing is dragged or tapped. The world comes before the stage
// because the stage is built from it.
class TapTargetCount : public ::testing::TestWithParam<CountCase> {
protected:
    TapTargetCount() : s(w) {}
    wl::test::TestWorld w;
    TapStage s;
};

TEST_P(TapTargetCount, DrawsItsTargetsAndDestroysTheOthers) {
    const CountCase& c = GetParam();
    // The number of targets is fixed by the case, but which candidates are picked depends on the
    // seed. Twenty seeds try different picks, all in one world with new candidates each round.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        s.AddCandidates(c.candidates);
        s.tap->targetItemsCountMin = c.min;
        s.tap->targetItemsCountMax = c.max;
        // Seeded right before LayOut, where the draw happens, so a failing seed named in the
        // message can be repeated.
        w->random().Seed(seed);
        s.LayOut();
        w.Frames(1); // destruction happens at the end of the frame
        ASSERT_EQ(static_cast<int>(s.tap->targetItems.size()), c.chosen) << "seed " << seed;
        ASSERT_EQ(s.tap->itemsDone, std::vector<bool>(static_cast<std::size_t>(c.chosen), false));
        ASSERT_EQ(s.tap->indicatorImagesObjects.size(), s.tap->targetItems.size());
        int left = 0;
        for (std::size_t i = 0; i < s.candidates.size(); ++i) {
            wl::GameObject* candidate = s.candidates[i].get(); // null once destroyed
            if (!candidate) continue;
            ++left;
            // Finds the place of the surviving candidate in the drawn list, which need not be its
            // place among the candidates.
            const auto at = std::find(s.tap->targetItems.begin(), s.tap->targetItems.end(),
                                      wl::Ref<wl::GameObject>(candidate));
            ASSERT_NE(at, s.tap->targetItems.end()) << "a candidate left that was not chosen";
            // The indicator keeps the index of its target.
            const auto index = static_cast<std::size_t>(at - s.tap->targetItems.begin());
            // Candidate i was laid out with indicator i. If candidate 2 is drawn as target 0, then
            // indicator 2 has to be at index 0; otherwise the tool would point at the wrong place.
            EXPECT_EQ(s.tap->indicatorImagesObjects[index].get(), s.indicators[i].get());
            EXPECT_FALSE(s.indicators[i]->activeSelf());
        }
        // Also catches a candidate drawn twice: two targets that are the same object would leave 1
        // candidate instead of 2.
        EXPECT_EQ(left, c.chosen);
        EXPECT_TRUE(w.Errors().empty());
    }
}

// Bounds 1 and 2 give 1, because 2 is excluded; bounds 2 and 3 give 2 in the same way. With equal
// bounds such a range would be empty, so that number itself is used.
INSTANTIATE_TEST_SUITE_P(Counts, TapTargetCount,
                         ::testing::Values(
                             // the upper bound is excluded
                             CountCase{"OneOfTwoBelowTwo", 2, 1, 2, 1},
                             // equal bounds: exactly that
                             CountCase{"TwoOfTwo", 2, 2, 2, 2}, CountCase{"OneOfThree", 3, 1, 1, 1},
                             CountCase{"TwoOfThreeBelowThree", 3, 2, 3, 2}),
                         wl::test::CaseName{});

TEST(TapTargets, UnchosenCandidatesAreDestroyed) {
    wl::test::TestWorld w;
    TapStage s(w);
    s.AddCandidates(3);
    s.tap->targetItemsCountMin = s.tap->targetItemsCountMax = 1;
    s.LayOut();
    w.Frames(1);
    int left = 0;
    for (const auto& candidate : s.candidates)
        left += candidate.get() != nullptr;
    EXPECT_EQ(left, 1);
    // The reference must still be alive after the frame that destroyed the others.
    EXPECT_TRUE(s.tap->targetItems.at(0));
}

TEST(TapTargets, MoreTargetsThanCandidatesAreLoggedAndCapped) {
    wl::test::TestWorld w;
    TapStage s(w);
    // The stage starts with two candidates, so three is one too many. The draw is cut down to 2
    // and does not pick a candidate twice.
    s.tap->targetItemsCountMin = s.tap->targetItemsCountMax = 3;
    s.LayOut();
    EXPECT_EQ(s.tap->targetItems.size(), 2u);
    EXPECT_TRUE(w.ErrorContains("3 targets asked for, but there are only 2 candidates"));
}

TEST(TapTargets, IndicatorsThatDoNotLineUpAreLoggedAndLeftOut) {
    wl::test::TestWorld w;
    TapStage s(w);
    // Leaves one indicator for two candidates. Indicators are paired by index, so the whole list
    // is dropped when the lengths differ, while the target is still drawn and the tool stays
    // usable.
    s.tap->allIndicatorImagesObjectHolders.pop_back();
    s.LayOut();
    EXPECT_EQ(s.tap->targetItems.size(), 1u);
    EXPECT_TRUE(s.tap->indicatorImagesObjects.empty());
    EXPECT_TRUE(w.ErrorContains("1 indicators for 2 candidate targets"));
}

// The pump with two chosen targets: each takes tapsNeeded taps counted from 0.
TEST(TapTargets, ASecondTargetIsTappedFromZero) {
    wl::test::TestWorld w;
    TapStage s(w);
    // Both candidates become targets; the draw only decides their order.
    s.tap->targetItemsCountMin = s.tap->targetItemsCountMax = 2;
    s.tap->tapsNeeded = 2;
    s.tap->hideTargetGraphics = true;
    s.LayOut();
    w.Frames(1);

    wl::GameObject* first = s.tap->targetItems.at(0).get();
    wl::GameObject* second = s.tap->targetItems.at(1).get();
    s.DragOnto(first);
    ASSERT_TRUE(s.tap->readyForTapping);
    s.TapTimes(2);
    // The flags follow the order of targetItems, so the first target drawn is the first entry.
    EXPECT_EQ(s.tap->itemsDone, (std::vector<bool>{true, false}));
    // Ready for the next target, and not counted for the phase yet.
    EXPECT_EQ(s.tap->tapsOnItem, 0);
    EXPECT_TRUE(s.tap->canTap);
    EXPECT_FALSE(s.tap->readyForTapping);
    // The level hears of the tool once, when all its targets are done, not once per target: 0 here
    // and 1 at the end.
    EXPECT_EQ(s.level->phaseQuestsCompleted[0], 0);
    EXPECT_NE(StateOf(s.mark->GetComponent<wl::Animator>()), "ItemDoneAnimation");
    w.Seconds(1);
    // hideTargetGraphics was set above, so the finished target's picture is switched off.
    EXPECT_FALSE(first->transform().FindChild("AnimationHolder")->gameObject().activeSelf());
    EXPECT_TRUE(s.drag->enabled());
    w.Seconds(2); // home again

    // Picking it up again shows only the unfinished target's indicator.
    s.DragOnto(second);
    ASSERT_TRUE(s.tap->readyForTapping);
    EXPECT_EQ(s.tap->activeGameobject.get(), second);
    s.TapTool();
    EXPECT_EQ(StateOf(s.anim), "Tapping"); // the first of two taps again
    w.Seconds(0.75);
    EXPECT_EQ(s.tap->tapsOnItem, 1);
    s.TapTool();
    EXPECT_EQ(StateOf(s.anim), "StethoscopeTapingFinal");
    w.Seconds(0.75);
    EXPECT_EQ(s.tap->itemsDone, (std::vector<bool>{true, true}));
    EXPECT_EQ(s.level->phaseQuestsCompleted[0], 1);
    EXPECT_EQ(StateOf(s.mark->GetComponent<wl::Animator>()), "ItemDoneAnimation");
    EXPECT_TRUE(w.Errors().empty()) << w.Errors().front();
}

TEST(TapTargets, AFinishedTargetTouchedAgainIsRememberedButNotTappedAgain) {
    wl::test::TestWorld w;
    TapStage s(w);
    s.tap->targetItemsCountMin = s.tap->targetItemsCountMax = 2;
    s.tap->tapsNeeded = 1;
    s.LayOut();
    w.Frames(1);
    wl::GameObject* first = s.tap->targetItems.at(0).get();
    s.DragOnto(first);
    s.TapTimes(1);
    // Lets the tool get home, so the next drag starts from its resting place.
    w.Seconds(3);

    s.DragOnto(first, 60);
    // The target is already marked as done, so arriving on it again does not start the tapping or
    // show the hint, although the tool does record it as the active object.
    EXPECT_FALSE(s.tap->readyForTapping);
    EXPECT_EQ(s.tap->activeGameobject.get(), first);
    EXPECT_FALSE(s.hint->activeSelf());
    EXPECT_EQ(s.tap->itemsDone, (std::vector<bool>{true, false}));
}

} // namespace

// A lead and its dependent tool: the dependent gets the lead's picks, works a
// spot only after the lead has finished it, and makes the lead blink until
// then; and the pair's bad input.
#include "HoldTestScene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace wardlark;
using namespace wardlark::test;

namespace {

// The spray (lead) cleans spots "Dirt0".."Dirt3" (two of them); the creme
// (dependent) then heals the same places, its candidates "Heal0".."Heal3"
// lying on the same spots.
LevelPlan Pair() {
    LevelPlan plan;
    std::vector<std::string> dirt, heal;
    for (int k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k);
        const float x = -240.0f + 160.0f * static_cast<float>(k);
        plan.targets.push_back(Target("Dirt" + n, x, 200));
        plan.targets.push_back(Target("Heal" + n, x, 200, "TargetShrink"));
        dirt.push_back("Dirt" + n);
        heal.push_back("Heal" + n);
    }
    plan.tools = {Tool("Spray", "ToolLead",
                       With(Candidates(dirt), {{"targetItemsCountMin", 2},
                                               {"targetItemsCountMax", 2},
                                               {"progressTime", 0.5},
                                               {"itemThatDependsOnThisItem", ToolPath("Creme")}})),
                  Tool("Creme", "ToolDependent",
                       With(Candidates(heal),
                            {{"progressTime", 0.5}, {"itemThatNeedToBeDone", ToolPath("Spray")}}))};
    return plan;
}

class HoldDependent : public ::testing::Test {
protected:
    wl::test::TestWorld w;
};

TEST_F(HoldDependent, GetsTheLeadsPicksAndTheRestOfItsCandidatesAreDestroyed) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        wl::test::TestWorld world;
        HoldLevel s(world, Pair());
        world->random().Seed(seed);
        s.Start();
        const HoldItemOverItem* spray = s.Hold("Spray");
        const HoldItemOverItem* creme = s.Hold("Creme");
        ASSERT_EQ(spray->targetItems.size(), 2u);
        ASSERT_EQ(creme->targetItems.size(), 2u);
        EXPECT_EQ(creme->progressTimeByItem, (std::vector<float>{0.5f, 0.5f}));
        EXPECT_EQ(creme->itemsDone, (std::vector<bool>{false, false}));
        for (std::size_t i = 0; i < 2; ++i) {
            const std::string k = spray->targetItems[i]->name.substr(4);
            EXPECT_EQ(creme->targetItems[i]->name, "Heal" + k);
            EXPECT_EQ(creme->fadeoutImages[i]->transform().parent()->parent()->gameObject().name,
                      "Heal" + k);
            EXPECT_EQ(creme->indicatorImagesObjects[i]->transform().parent()->gameObject().name,
                      "Heal" + k);
        }
        world.Frames(1);
        int healsLeft = 0;
        for (int k = 0; k < 4; ++k)
            healsLeft += world->FindPath(RoomPath("Heal" + std::to_string(k))) != nullptr;
        EXPECT_EQ(healsLeft, 2);
        EXPECT_TRUE(world.Errors().empty()) << ::testing::PrintToString(world.Errors());
    }
}

TEST_F(HoldDependent, WaitsForTheLeadOnEachSpotWhileTheLeadBlinks) {
    HoldLevel s(w, Pair());
    s.Start();
    HoldItemOverItem* spray = s.Hold("Spray");
    HoldItemOverItem* creme = s.Hold("Creme");
    wl::GameObject* sprayObject = s.ToolObject("Spray");
    const std::string first = spray->targetItems[0]->name;
    const std::string second = spray->targetItems[1]->name;

    s.Grab("Creme");
    s.DragTo(creme->targetItems[0]->name, 30);
    EXPECT_EQ(HoldLevel::State(sprayObject), "ItemBlinking");
    EXPECT_EQ(creme->progressTimeByItem[0], 0.5f);
    EXPECT_FALSE(creme->activeGameobject);
    // Blinking is not restarted at every physics step.
    const float blinking = sprayObject->GetComponent<wl::Animator>()->CurrentNormalizedTime();
    EXPECT_GT(blinking, 0.5f);
    s.DragToCanvas({300, -300});
    EXPECT_EQ(HoldLevel::State(sprayObject), "SprayIdle");
    s.Release(60);

    // The lead cleans the first spot.
    s.Grab("Spray");
    s.DragTo(first, 40);
    ASSERT_TRUE(spray->itemsDone[0]);
    s.Release(60);

    // Now the creme works that spot, and still waits on the other one.
    s.Grab("Creme");
    s.DragTo(creme->targetItems[0]->name, 40);
    EXPECT_TRUE(creme->itemsDone[0]);
    EXPECT_NE(HoldLevel::State(sprayObject), "ItemBlinking");
    s.DragTo(creme->targetItems[1]->name, 30);
    EXPECT_EQ(HoldLevel::State(sprayObject), "ItemBlinking");
    EXPECT_EQ(creme->progressTimeByItem[1], 0.5f);
    s.Release(60);
    EXPECT_EQ(HoldLevel::State(sprayObject), "SprayIdle");

    s.Grab("Spray");
    s.DragTo(second, 40);
    s.Release(60);
    s.Grab("Creme");
    s.DragTo(creme->targetItems[1]->name, 40);
    EXPECT_TRUE(creme->CheckIfAllItemsAreFinished());
    EXPECT_EQ(s.Completed(), 2);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

TEST_F(HoldDependent, WithoutALeadReportsOneErrorAndTreatsNothing) {
    LevelPlan plan = Pair();
    plan.tools[1]["overrides"][""]["HoldItemOverItem"]["itemThatNeedToBeDone"] = nullptr;
    HoldLevel s(w, plan);
    s.Start();
    HoldItemOverItem* creme = s.Hold("Creme");
    s.Grab("Creme");
    s.DragTo(creme->targetItems[0]->name, 60);
    EXPECT_EQ(creme->progressTimeByItem[0], 0.5f);
    s.DragToCanvas({300, -300});

    const auto errors = w.Errors();
    // One line for the entry, one for the many physics steps it stayed, one for the exit.
    ASSERT_EQ(errors.size(), 3u) << ::testing::PrintToString(errors);
    for (const auto& e : errors) {
        EXPECT_THAT(e, ::testing::HasSubstr("HoldItemOverItem on 'Canvas/Room/Tools/Creme'"));
        EXPECT_THAT(e, ::testing::HasSubstr("itemThatNeedToBeDone is empty"));
    }
}

} // namespace

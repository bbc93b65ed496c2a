// Treating targets: the progress at every physics step, the fade and the
// shrink with their limits, the finished target and tool, rubbing, and two
// targets under the tool at once.
#include "CaseName.h"
#include "HoldTestScene.h"

#include <gtest/gtest.h>

using namespace wardlark;
using namespace wardlark::test;

namespace {

class HoldProgress : public ::testing::Test {
protected:
    wl::test::TestWorld w;
};

// Physics steps of 0.02 s run on the scaled clock; this many seconds of it.
double PhysicsTime(wl::World& world) {
    return world.time().time;
}

TEST_F(HoldProgress, ATargetHeldTwoSecondsAtSpeedOneIsFinishedAndItsPictureCleared) {
    LevelPlan plan;
    plan.targets = {Target("Dirt", 0, 100)};
    plan.tools = {Tool("Sponge", "ToolHold", Candidates({"Dirt"}))};
    HoldLevel s(w, plan);
    s.Start();
    HoldItemOverItem* sponge = s.Hold("Sponge");
    wl::Image* spot = s.Spot("Dirt");

    s.Grab("Sponge");
    EXPECT_TRUE(s.Find("Canvas/TutorialPanel")->activeSelf());
    EXPECT_FALSE(s.Find("Canvas/Buttons")->activeSelf());
    EXPECT_EQ(s.CheckIconState(), "CheckIconInvis");
    s.DragTo("Dirt", 1);
    while (!sponge->activeGameobject)
        w.Frames(1);
    const double contact = PhysicsTime(w.world());
    EXPECT_EQ(HoldLevel::State(s.ToolObject("Sponge")), "ItemWorking");

    w.Seconds(0.5);
    EXPECT_NEAR(sponge->progressTimeByItem[0], 1.5f, 0.03f);
    EXPECT_NEAR(spot->color.a, 0.75f, 0.015f);
    EXPECT_GT(s.Plays("SpongeSound"), 0);

    // The fade stops near half opacity.
    w.Seconds(1.3);
    EXPECT_GE(spot->color.a, 0.49f);
    EXPECT_LT(spot->color.a, 0.5f);
    EXPECT_FALSE(sponge->itemsDone[0]);

    while (!sponge->itemsDone[0] && PhysicsTime(w.world()) - contact < 3)
        w.Frames(1);
    EXPECT_NEAR(PhysicsTime(w.world()) - contact, 2.0, 0.05);
    EXPECT_EQ(spot->color.a, 0.0f);
    EXPECT_FALSE(s.Find(RoomPath("Dirt") + "/Indicator")->activeSelf());
    EXPECT_EQ(s.Plays("SmallParticle"), 1);
    EXPECT_TRUE(s.Find(RoomPath("Dirt") + "/ParticleHolder")
                    ->GetComponent<wl::ParticleEffect>()
                    ->IsPlaying());
    EXPECT_EQ(HoldLevel::State(s.ToolObject("Sponge")), "SpongeIdle");
    // The last target finishes the tool: check icon, release, done mark, phase count.
    EXPECT_EQ(s.CheckIconState(), "CheckIconFinished");
    EXPECT_FALSE(s.Drag("Sponge")->isHoldingItem);
    EXPECT_FALSE(s.Find("Canvas/TutorialPanel")->activeSelf());
    EXPECT_TRUE(s.Find("Canvas/Buttons")->activeSelf());
    EXPECT_EQ(s.MarkState("Sponge"), "ItemDoneAnimation");
    EXPECT_EQ(s.Completed(), 1);
    EXPECT_EQ(s.Plays("BigParticle"), 1); // the only tool of the phase
    w.Seconds(1);
    EXPECT_EQ(s.Completed(), 1); // counted once
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

TEST_F(HoldProgress, TheShrinkStopsNearAThirdAndTheFinishedPictureIsResetAndCleared) {
    LevelPlan plan;
    plan.targets = {Target("Ice", 0, 100, "TargetShrink")};
    plan.tools = {Tool("Hammer", "ToolHold",
                       With(Candidates({"Ice"}), {{"fadeout", false}, {"scale", true}}))};
    HoldLevel s(w, plan);
    s.Start();
    HoldItemOverItem* hammer = s.Hold("Hammer");
    wl::Image* ice = s.Spot("Ice");

    s.Grab("Hammer");
    s.DragTo("Ice");
    w.Seconds(0.5);
    EXPECT_NEAR(ice->transform().localScale.x, 0.75f, 0.03f);
    EXPECT_EQ(ice->transform().localScale.x, ice->transform().localScale.y);
    EXPECT_EQ(ice->transform().localScale.z, 1.0f);
    w.Seconds(1.3);
    EXPECT_GE(ice->transform().localScale.x, 0.29f);
    EXPECT_LT(ice->transform().localScale.x, 0.3f);
    EXPECT_EQ(ice->color.a, 1.0f); // shrinking does not fade
    w.Seconds(0.4);
    ASSERT_TRUE(hammer->itemsDone[0]);
    EXPECT_EQ(ice->transform().localScale, wl::Vec3(1, 1, 1));
    EXPECT_EQ(ice->color.a, 0.0f);
}

// A creme rubbed over its spot (progressTime 1.5, speed 1): only movement to
// the right or upward works it in.
struct RubCase : wl::test::NamedCase {
    wl::Vec2 step; // the pointer's move each frame
};

class HoldRubbing : public HoldProgress, public ::testing::WithParamInterface<RubCase> {};

TEST_P(HoldRubbing, MovesTheTreatmentOnOnlyWhileThePointerMovesRightOrUp) {
    LevelPlan plan;
    plan.targets = {Target("Dirt", 0, 100)};
    plan.tools = {Tool("Creme", "ToolRub", Candidates({"Dirt"}))};
    HoldLevel s(w, plan);
    s.Start();
    HoldItemOverItem* creme = s.Hold("Creme");

    s.Grab("Creme");
    s.DragTo("Dirt", 30); // held still over the spot
    ASSERT_TRUE(creme->activeGameobject);
    EXPECT_EQ(creme->progressTimeByItem[0], 1.5f);

    s.Rub(GetParam().step, 30); // half a second, 1 pixel a frame
    const float left = creme->progressTimeByItem[0];
    if (GetParam().step.x > 0 || GetParam().step.y > 0)
        EXPECT_NEAR(left, 1.0f, 0.05f) << GetParam().name;
    else
        EXPECT_EQ(left, 1.5f) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Directions, HoldRubbing,
                         ::testing::Values(RubCase{"Right", {1, 0}}, RubCase{"Up", {0, 1}},
                                           RubCase{"Left", {-1, 0}}, RubCase{"Down", {0, -1}}),
                         wl::test::CaseName{});

TEST_F(HoldProgress, TwoTargetsUnderTheToolProgressTogether) {
    LevelPlan plan;
    plan.targets = {Target("Left", -50, 100), Target("Right", 50, 100)};
    plan.tools = {
        Tool("Sponge", "ToolHold", With(Candidates({"Left", "Right"}), {{"progressTime", 1}}))};
    HoldLevel s(w, plan);
    s.Start();
    HoldItemOverItem* sponge = s.Hold("Sponge");

    s.Grab("Sponge");
    s.DragToCanvas({0, 100});
    w.Seconds(0.5);
    EXPECT_NEAR(sponge->progressTimeByItem[0], 0.5f, 0.05f);
    EXPECT_EQ(sponge->progressTimeByItem[0], sponge->progressTimeByItem[1]);
    w.Seconds(0.55);
    EXPECT_TRUE(sponge->itemsDone[0]);
    EXPECT_TRUE(sponge->itemsDone[1]);
    EXPECT_EQ(s.Completed(), 1);
    EXPECT_EQ(s.MarkState("Sponge"), "ItemDoneAnimation");
}

TEST_F(HoldProgress, LeavingATargetStopsItsTreatmentAndReleasingSendsTheToolHome) {
    LevelPlan plan;
    plan.targets = {Target("Dirt", 0, 100)};
    plan.tools = {Tool("Sponge", "ToolHold", Candidates({"Dirt"}))};
    HoldLevel s(w, plan);
    s.Start();
    HoldItemOverItem* sponge = s.Hold("Sponge");

    s.Grab("Sponge");
    s.DragTo("Dirt");
    w.Seconds(0.5);
    s.DragToCanvas({300, -300});
    EXPECT_FALSE(sponge->activeGameobject); // cleared by the exit
    EXPECT_EQ(HoldLevel::State(s.ToolObject("Sponge")), "SpongeIdle");
    const float left = sponge->progressTimeByItem[0];
    w.Seconds(0.5);
    EXPECT_EQ(sponge->progressTimeByItem[0], left);

    s.Release(60);
    EXPECT_EQ(s.ToolObject("Sponge")->transform().localPosition, wl::Vec3(0, -600, 10));
    EXPECT_FALSE(s.Find("Canvas/TutorialPanel")->activeSelf());
    EXPECT_FALSE(s.Find(RoomPath("Dirt") + "/Indicator")->activeSelf());
    // Released tools do not treat what they pass on the way home.
    s.Grab("Sponge");
    s.DragTo("Dirt");
    s.Release(1);
    w.Seconds(0.5);
    EXPECT_NEAR(sponge->progressTimeByItem[0], left, 0.06f);
}

} // namespace

// The tap tool's way onto a target (the glide, the jump, what it shows there)
// and the movement of the other tools, with the drag component steered
// through its fields as a grab would: its speed 0 keeps it from moving the
// tool itself, so every move seen here is the tap tool's.
#include "TapTestScene.h"

#include <gtest/gtest.h>

using namespace wardlark;
using namespace wardlark::test;

namespace {

float DistanceXY(const wl::Vec3& a, const wl::Vec3& b) {
    return glm::length(wl::Vec2(a.x - b.x, a.y - b.y));
}

class TapGlide : public ::testing::Test {
protected:
    TapGlide() : s(w) {
        s.tap->tapsNeeded = 1;
        s.LayOut();
        w.Frames(1);
        s.drag->draggingSpeed = 0;
        target = s.tap->targetItems.at(0).get();
    }

    // Holds the tool (as a grab does) and puts it `away` from the target's centre.
    void HoldAt(const wl::Vec3& away) {
        s.drag->isHoldingItem = true;
        s.tool->transform().SetPosition(target->transform().position() + away);
    }
    // Frames until the tool sits on its target; false when it never does.
    bool Settle(int frames = 120) {
        for (int i = 0; i < frames && !s.tap->readyForTapping; ++i)
            w.Frames(1);
        return s.tap->readyForTapping;
    }

    wl::test::TestWorld w;
    TapStage s;
    wl::GameObject* target = nullptr;
};

TEST_F(TapGlide, FromAfarTheToolGlidesInStepsOfAtMostAFifthThenJumpsOntoTheTarget) {
    target->GetComponent<wl::BoxZone>()->size = {40, 40}; // touched from 12 units away
    HoldAt({12.1f, 0, 0});
    const wl::Vec3 goal = target->transform().position();
    wl::Vec3 last = s.ToolAt();
    int steps = 0;
    float jump = 0;
    for (int frame = 0; frame < 120; ++frame) {
        w.Frames(1);
        const wl::Vec3 now = s.ToolAt();
        const float moved = glm::length(now - last);
        if (s.tap->readyForTapping) {
            jump = moved;
            break;
        }
        ASSERT_LE(moved, 0.2f + 1e-4f) << "frame " << frame;
        if (moved > 0) {
            ASSERT_GT(DistanceXY(last, goal), 10.0f) << "a step from within 10 units";
            ++steps;
        }
        last = now;
    }
    ASSERT_TRUE(s.tap->readyForTapping);
    // 12.1 -> 9.9 in eleven steps of 0.2, then the jump of the last 9.9.
    EXPECT_EQ(steps, 11);
    EXPECT_NEAR(jump, 9.9f, 1e-3f);
    EXPECT_NEAR(glm::length(s.ToolAt() - goal), 0.0f, 1e-4f);
}

TEST_F(TapGlide, WithinTenUnitsTheToolJumpsAtOnce) {
    target->GetComponent<wl::BoxZone>()->size = {40, 40};
    HoldAt({9.5f, 0, 0});
    w.Frames(2);
    EXPECT_TRUE(s.tap->readyForTapping);
    EXPECT_NEAR(glm::length(s.ToolAt() - target->transform().position()), 0.0f, 1e-4f);
}

TEST_F(TapGlide, TheMovementLockLeavesTheToolsScaleAloneUnlessAScaleIsSetForTheTarget) {
    s.tool->transform().localScale = {0.8f, 0.8f, 1};
    HoldAt({1, 0, 0});
    ASSERT_TRUE(Settle());
    w.Frames(2);
    EXPECT_FALSE(s.drag->enabled());
    EXPECT_FALSE(s.siblingDrag->enabled());
    EXPECT_FALSE(s.outerDrag->enabled());
    EXPECT_EQ(s.tool->transform().localScale, wl::Vec3(0.8f, 0.8f, 1));
    EXPECT_FALSE(s.drag->returnToStartPosition);
    EXPECT_TRUE(s.drag->isHoldingItem);
}

TEST_F(TapGlide, ArrivingItCanTakeItsTargetScaleAndAnimateTheTarget) {
    s.tap->setItemScaleWhenTargetReached = true;
    s.tap->itemReachedScale = {1.4f, 1.4f, 1};
    s.tap->ObjectAnimateWhenTargetReached = true;
    HoldAt({1, 0, 0});
    ASSERT_TRUE(Settle());
    EXPECT_EQ(s.tool->transform().localScale, wl::Vec3(1.4f, 1.4f, 1));
    wl::GameObject* holder = &target->transform().FindChild("AnimationHolder")->gameObject();
    EXPECT_EQ(StateOf(holder->GetComponent<wl::Animator>()), target->name + "Active");
}

TEST_F(TapGlide, OnlyAHeldToolSettlesAndOnlyOnItsOwnTargets) {
    s.tool->transform().SetPosition(target->transform().position());
    w.Frames(3); // not held: ignored
    EXPECT_FALSE(s.tap->readyForTapping);

    wl::GameObject* stranger = w.Object("Stranger");
    stranger->transform().localPosition = {40, 0, 0};
    AddBox(stranger, {6, 6});
    s.drag->isHoldingItem = true;
    s.tool->transform().SetPosition({40, 0, 0});
    w.Frames(3);
    EXPECT_FALSE(s.tap->readyForTapping);
    EXPECT_FALSE(s.tap->activeGameobject);
}

TEST_F(TapGlide, AFinishedTargetGivesMovementBackAndShowsItsParticles) {
    s.tap->playFinishedItemUsingParticle = true;
    HoldAt({1, 0, 0});
    ASSERT_TRUE(Settle());
    s.TapTool();
    w.Seconds(0.75);
    EXPECT_EQ(s.Plays("SmallParticle"), 1);
    auto* holder = &target->transform().FindChild("ParticleHolder")->gameObject();
    EXPECT_TRUE(holder->GetComponent<wl::ParticleEffect>()->IsPlaying());
    for (ItemDragScript* d : {s.drag, s.siblingDrag, s.outerDrag}) {
        EXPECT_TRUE(d->enabled());
        EXPECT_TRUE(d->returningToStartPosition);
    }
}

TEST_F(TapGlide, EnableMovementForAllItemsSendsEverySiblingAndOuterToolHome) {
    for (ItemDragScript* d : {s.drag, s.siblingDrag, s.outerDrag})
        d->SetEnabled(false);
    wl::GameObject* loose = w.Object("NotARowTool"); // neither a sibling nor an outer tool
    auto* looseDrag = loose->AddComponent<ItemDragScript>();
    looseDrag->SetEnabled(false);
    ASSERT_TRUE(s.tap->Invoke("EnableMovementForAllItems"));
    for (ItemDragScript* d : {s.drag, s.siblingDrag, s.outerDrag}) {
        EXPECT_TRUE(d->enabled());
        EXPECT_TRUE(d->returningToStartPosition);
    }
    EXPECT_FALSE(looseDrag->enabled());
}

// The bound go-to onto an object that is not one of the chosen targets: the
// finish finds no index for it, logs that, and still sends the tool home with
// movement given back instead of leaving the level locked.
TEST_F(TapGlide, AGoToOntoAnObjectThatIsNotATargetNeverCountsAndNeverLocksTheLevel) {
    wl::GameObject* elsewhere = w.Object("Elsewhere");
    elsewhere->transform().localPosition = {5, -45, 0}; // near the tool: no glide
    ASSERT_TRUE(s.tap->Invoke("GoToPositionAndAnimate", wl::Ref<wl::GameObject>(elsewhere)));
    ASSERT_TRUE(Settle());
    w.Frames(2);
    ASSERT_FALSE(s.drag->enabled());
    s.TapTool();
    w.Seconds(0.75);
    EXPECT_TRUE(w.ErrorContains("not one of its chosen targets"));
    EXPECT_EQ(s.tap->itemsDone, (std::vector<bool>{false}));
    EXPECT_EQ(s.level->phaseQuestsCompleted[0], 0);
    EXPECT_FALSE(s.tap->readyForTapping);
    EXPECT_EQ(s.tap->tapsOnItem, 0);
    EXPECT_TRUE(s.drag->enabled());
    EXPECT_TRUE(s.siblingDrag->enabled());
}

TEST_F(TapGlide, ATargetThatVanishesDuringTheGlideSendsTheToolHome) {
    target->GetComponent<wl::BoxZone>()->size = {40, 40};
    HoldAt({15, 0, 0});
    w.Frames(4);
    ASSERT_FALSE(s.tap->readyForTapping);
    w->Destroy(target);
    w.Frames(6);
    EXPECT_TRUE(w.ErrorContains("the target it was gliding onto is gone"));
    EXPECT_FALSE(s.tap->readyForTapping);
    EXPECT_FALSE(s.drag->isHoldingItem);
    EXPECT_TRUE(s.drag->enabled());
    EXPECT_TRUE(s.drag->returnToStartPosition);
}

TEST_F(TapGlide, AGoToWithoutATargetIsLogged) {
    s.tap->GoToPositionAndAnimate(nullptr, 0);
    EXPECT_TRUE(w.ErrorContains("GoToPositionAndAnimate without a target"));
    EXPECT_EQ(s.tap->RunningSequenceCount(), 0);
}

} // namespace

// The tap tool picked up, dragged onto its target with the pointer and tapped:
// the tap and last-tap states, the 0.7 s per tap, ignored taps, the finish and
// what it reports to the level, release over empty space and a finished tool.
#include "CaseName.h"
#include "TapTestScene.h"

#include <gtest/gtest.h>

using namespace wardlark;
using namespace wardlark::test;

namespace {

// Fixture for a full tap game. The stage `s` is built from the world `w`, so `w` has to be
// declared first: members are constructed in the order of their declaration. Tests act through the
// stage's pointer calls and let time pass through `w`.
class TapTool : public ::testing::Test {
protected:
    TapTool() : s(w) {}

    // Lays the tool out with `taps` taps and drags it onto its target.
    void OnTarget(int taps) {
        // Settings go in before LayOut, because the targets are drawn during set-up.
        s.tap->tapsNeeded = taps;
        s.LayOut();
        w.Frames(1);
        s.DragOnto(Target());
    }
    // Valid only after LayOut, since at() throws on an empty list. The target is one of two
    // candidates picked at random, so tests ask for it here and don't assume which one it is.
    wl::GameObject* Target() const { return s.tap->targetItems.at(0).get(); }
    // Positions are compared by distance, as movement over many frames leaves small rounding
    // differences.
    bool Near(const wl::Vec3& a, const wl::Vec3& b) const { return glm::length(a - b) < 1e-3f; }

    wl::test::TestWorld w;
    TapStage s;
};

TEST_F(TapTool, DraggedOntoItsTargetItSettlesThereAndLocksEveryToolsMovement) {
    OnTarget(3);
    ASSERT_TRUE(s.tap->readyForTapping);
    w.Frames(2); // the movement lock starts a frame after the arrival
    EXPECT_TRUE(Near(s.ToolAt(), Target()->transform().position()));
    EXPECT_TRUE(s.onTarget->activeSelf());
    EXPECT_TRUE(s.hint->activeSelf());
    EXPECT_TRUE(s.tutorial->activeSelf());
    EXPECT_FALSE(s.buttons->activeSelf());
    // The lock covers the tool's own drag script, its sibling's and that of a tool elsewhere, so
    // no other tool can be picked up while this one is being tapped.
    EXPECT_FALSE(s.drag->enabled());
    EXPECT_FALSE(s.siblingDrag->enabled());
    EXPECT_FALSE(s.outerDrag->enabled());
    EXPECT_EQ(s.tap->activeGameobject.get(), Target());
    // The text after << is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(w.Errors().empty()) << w.Errors().front();
}

TEST_F(TapTool, ThreeTapsPlayTheTapStateTwiceThenTheFinalStateAndFinishAfterTheLastOne) {
    OnTarget(3);
    ASSERT_TRUE(s.tap->readyForTapping);
    // With three taps needed, taps 1 and 2 play the ordinary state; the third is the last and
    // plays the final one.
    for (int tap = 1; tap <= 2; ++tap) {
        s.TapTool();
        EXPECT_EQ(StateOf(s.anim), "Tapping") << "tap " << tap;
        // While a tap plays out, further taps are refused and the hint is hidden. Both come back
        // when the tap is counted.
        EXPECT_FALSE(s.tap->canTap);
        EXPECT_FALSE(s.hint->activeSelf());
        // A little more than the 0.7 s a tap takes, so that it has been counted whatever the frame
        // steps add up to.
        w.Seconds(0.75);
        EXPECT_EQ(s.tap->tapsOnItem, tap);
        EXPECT_TRUE(s.tap->canTap);
        EXPECT_TRUE(s.hint->activeSelf());
    }
    s.TapTool();
    EXPECT_EQ(StateOf(s.anim), "StethoscopeTapingFinal");
    w.Seconds(0.2);
    s.TapTool(); // a fourth tap while the third plays out is ignored
    EXPECT_EQ(s.Plays("StetoscopeSound"), 3);
    w.Seconds(0.35); // about 0.6 s after the third tap
    // Still short of 0.7 s after the third tap, so nothing may be finished or reported yet. The
    // next 0.12 s brings the time to about 0.72 s and past the limit.
    EXPECT_FALSE(s.tap->itemsDone.at(0));
    EXPECT_EQ(s.level->phaseQuestsCompleted[0], 0);

    w.Seconds(0.12);
    EXPECT_TRUE(s.tap->itemsDone.at(0));
    EXPECT_EQ(s.tap->tapsOnItem, 3);
    // Back to the idle state: the final state must not stay on after the tool is finished.
    EXPECT_EQ(StateOf(s.anim), "StethoscopeIdle");
    EXPECT_EQ(StateOf(s.mark->GetComponent<wl::Animator>()), "ItemDoneAnimation");
    EXPECT_EQ(StateOf(s.checkIcon), "CheckIconFinished");
    EXPECT_EQ(s.level->phaseQuestsCompleted[0], 1);
    EXPECT_FALSE(s.tap->readyForTapping);
    EXPECT_FALSE(s.tutorial->activeSelf());
    EXPECT_TRUE(s.buttons->activeSelf());
    // Sent home, with every tool's movement given back.
    EXPECT_FALSE(s.drag->isHoldingItem);
    // The tool itself is checked through returnToStartPosition and the other two through
    // returningToStartPosition. These are separate fields, so take care not to mix them up.
    EXPECT_TRUE(s.drag->returnToStartPosition);
    EXPECT_TRUE(s.drag->enabled());
    EXPECT_TRUE(s.siblingDrag->enabled());
    EXPECT_TRUE(s.siblingDrag->returningToStartPosition);
    EXPECT_TRUE(s.outerDrag->enabled());
    EXPECT_TRUE(s.outerDrag->returningToStartPosition);
    // Still three after the finish, so the ignored fourth tap was not merely delayed.
    EXPECT_EQ(s.Plays("StetoscopeSound"), 3);
}

// The glow the tool shows on its target goes out when the finished target
// sends it home; it does not travel home with it.
TEST_F(TapTool, TheOnTargetGlowGoesOutWhenTheToolLeavesForHome) {
    OnTarget(1);
    ASSERT_TRUE(s.onTarget->activeSelf());
    s.TapTool();
    w.Seconds(0.75);
    ASSERT_TRUE(s.tap->itemsDone.at(0));
    EXPECT_FALSE(s.onTarget->activeSelf());
    w.Seconds(2); // at home
    // Shows that the trip home is over, so the next line checks the tool at rest and not on its
    // way.
    EXPECT_FALSE(s.drag->returningToStartPosition);
    EXPECT_FALSE(s.onTarget->activeSelf());
}

TEST_F(TapTool, ASecondChildThatIsNotTheGlowStaysOnAtHome) {
    s.onTarget->name = "Display"; // the pump's reading, kept after the last tap
    OnTarget(1);
    s.TapTool();
    // Covers the 0.75 s of the tap and the 2 s of the trip home, so the child is checked after
    // both moments at which it could have been switched off.
    w.Seconds(2.75);
    ASSERT_TRUE(s.tap->itemsDone.at(0));
    EXPECT_TRUE(s.onTarget->activeSelf());
}

TEST_F(TapTool, OneTapNeededPlaysOnlyTheFinalState) {
    OnTarget(1);
    s.TapTool();
    // The first tap is also the last one here, so the ordinary tap state is skipped.
    EXPECT_EQ(StateOf(s.anim), "StethoscopeTapingFinal");
    w.Seconds(0.75);
    EXPECT_TRUE(s.tap->CheckIfAllItemsAreFinished());
    EXPECT_EQ(s.level->phaseQuestsCompleted[0], 1);
}

TEST_F(TapTool, AnEmptyTapSoundPlaysNothingAndChangesNothingElse) {
    // An empty name must skip the sound alone. The states, the timing and the finish are the same
    // as with a sound.
    s.tap->itemSound = "";
    OnTarget(2);
    s.TapTool();
    EXPECT_EQ(StateOf(s.anim), "Tapping");
    w.Seconds(0.75);
    s.TapTool();
    EXPECT_EQ(StateOf(s.anim), "StethoscopeTapingFinal");
    w.Seconds(0.75);
    EXPECT_TRUE(s.tap->CheckIfAllItemsAreFinished());
    // Looks through each recorded sound, so the usual clip would be found at whatever moment it
    // was played.
    for (const wl::AudioEvent& e : w->Module<wl::AudioOutput>().Record())
        EXPECT_NE(e.clip, "StetoscopeSound");
    EXPECT_TRUE(w.Errors().empty());
}

TEST_F(TapTool, TapsAreIgnoredUnlessTheToolIsAnimatedOverItsTarget) {
    // The tool still arrives and reports that it is ready; only the taps are dropped.
    s.tap->itemAnimatedWhenOverItem = false;
    OnTarget(1);
    ASSERT_TRUE(s.tap->readyForTapping);
    s.TapTool();
    // Longer than the 0.7 s of one tap, so an accepted tap would have been counted by now.
    w.Seconds(1);
    EXPECT_EQ(s.tap->tapsOnItem, 0);
    EXPECT_FALSE(s.tap->CheckIfAllItemsAreFinished());
}

// One case of a finished tool's report. phaseQuests holds the number of quests in each phase, and
// currentPhase is an index into it, counted from 0. The case name belongs to the base struct and
// so comes first in the braces.
struct PhaseCase : wl::test::NamedCase {
    std::vector<int> phaseQuests;
    int currentPhase;
    bool phaseFinished;
    bool nextPhaseButton;
};

// WithParamInterface adds only the parameter. TapTool already derives from ::testing::Test, and
// TestWithParam would bring in that base a second time.
class TapToolFinishingAPhase : public TapTool, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(TapToolFinishingAPhase, FollowsTheFinishedToolContract) {
    const PhaseCase& c = GetParam();
    s.level->phaseQuests = c.phaseQuests;
    // The counters need one entry per phase, as the level is indexed by currentPhase. They are
    // resized along with phaseQuests: {2, 1} gives {0, 0}.
    s.level->phaseQuestsCompleted.assign(c.phaseQuests.size(), 0);
    s.level->currentPhase = c.currentPhase;
    OnTarget(1);
    s.TapTool();
    w.Seconds(0.75);

    EXPECT_EQ(s.level->phaseQuestsCompleted[static_cast<std::size_t>(c.currentPhase)], 1);
    EXPECT_EQ(s.Plays("BigParticle"), c.phaseFinished ? 1 : 0);
    EXPECT_EQ(s.particles->GetComponent<wl::ParticleEffect>()->IsPlaying(), c.phaseFinished);
    EXPECT_EQ(s.nextPhase->activeSelf(), c.nextPhaseButton);
}

// Each case finishes one quest. With {1, 1} in phase 0 that is 1 of 1, and another phase follows,
// so the button shows. In phase 1 the phase ends, but none follows. With {2, 1} it is 1 of 2, so
// the phase goes on.
INSTANTIATE_TEST_SUITE_P(Phases, TapToolFinishingAPhase,
                         ::testing::Values(PhaseCase{"NotTheLastPhase", {1, 1}, 0, true, true},
                                           PhaseCase{"TheLastPhase", {1, 1}, 1, true, false},
                                           PhaseCase{"OneMoreToGo", {2, 1}, 0, false, false}),
                         wl::test::CaseName{});

TEST_F(TapTool, AFinishedToolCannotBePickedUpAgain) {
    OnTarget(1);
    s.TapTool();
    // Long enough for the 0.7 s tap and the whole way home.
    w.Seconds(3); // finished, and home again
    ASSERT_TRUE(s.tap->CheckIfAllItemsAreFinished());
    EXPECT_TRUE(Near(s.tool->transform().localPosition, {0, -50, 10}));
    EXPECT_FALSE(s.active->activeSelf()); // the resting look, shown on arrival home
    EXPECT_TRUE(s.inactive->activeSelf());

    // A full press, drag and release. The 30 frames in between would have moved a tool that could
    // still be held.
    s.Down(s.ToolAt());
    w.Frames(1);
    s.Move({0, 20, 0});
    w.Frames(30);
    EXPECT_FALSE(s.drag->isHoldingItem);
    EXPECT_FALSE(s.tutorial->activeSelf());
    EXPECT_FALSE(s.active->activeSelf());
    EXPECT_TRUE(Near(s.tool->transform().localPosition, {0, -50, 10}));
    s.Up({0, 20, 0});
    w.Frames(1);
    EXPECT_TRUE(s.buttons->activeSelf());
    // Still 1, so handling the finished tool again does not report it twice.
    EXPECT_EQ(s.level->phaseQuestsCompleted[0], 1);
}

TEST_F(TapTool, ReleasedOverEmptySpaceItHidesItsHintsAndGoesHome) {
    // Set before the pick-up, since that is when the mood changes.
    s.tap->thisItemMakesCharacterSad = true;
    s.LayOut();
    w.Frames(1);
    s.Down(s.ToolAt());
    w.Frames(1);
    EXPECT_TRUE(s.drag->isHoldingItem);
    EXPECT_TRUE(s.tutorial->activeSelf());
    EXPECT_FALSE(s.buttons->activeSelf());
    // The picture in the tutorial is set at pick-up to match the tool being held.
    EXPECT_EQ(s.tutorialImage->sprite.name, "tool_stethoscope");
    EXPECT_EQ(StateOf(s.checkIcon), "CheckIconInvis");
    EXPECT_EQ(StateOf(s.character), "CharacterSad");
    EXPECT_TRUE(s.active->activeSelf());
    EXPECT_FALSE(s.inactive->activeSelf());
    // activeSelf() is a bool and adds 0 or 1, so the sum is the number of indicators shown.
    int shown = 0;
    for (const auto& indicator : s.indicators)
        shown += indicator->activeSelf();
    EXPECT_EQ(shown, 1); // the chosen target's indicator only

    s.Move({0, 0, 0}); // between the targets
    w.Frames(30);
    s.Up({0, 0, 0});
    w.Frames(1);
    EXPECT_FALSE(s.tutorial->activeSelf());
    EXPECT_TRUE(s.buttons->activeSelf());
    EXPECT_EQ(StateOf(s.character), "CharacterIdle");
    for (const auto& indicator : s.indicators)
        EXPECT_FALSE(indicator->activeSelf());
    EXPECT_TRUE(s.drag->returningToStartPosition);
    w.Seconds(3);
    EXPECT_TRUE(Near(s.tool->transform().localPosition, {0, -50, 10}));
    EXPECT_TRUE(s.inactive->activeSelf());
    EXPECT_FALSE(s.tap->readyForTapping);
}

TEST_F(TapTool, OnceThePatientIsDoneTheToolNoLongerChangesTheMood) {
    s.tap->thisItemMakesCharacterSad = true;
    // Static, so it belongs to the class and not to one level object. It must be set before
    // OnTarget, because picking the tool up would otherwise already turn the mood to CharacterSad.
    LevelManager::allItemsDone = true;
    OnTarget(1);
    EXPECT_EQ(StateOf(s.character), "CharacterIdle");
    s.TapTool();
    w.Seconds(0.75);
    EXPECT_EQ(StateOf(s.character), "CharacterIdle");
}

TEST_F(TapTool, APressWhileAnotherToolLocksMovementDoesNothing) {
    s.LayOut();
    w.Frames(1);
    // Puts the drag script in the state that another tool's arrival on its target leaves it in.
    s.drag->SetEnabled(false); // another tool has the stage
    s.Down(s.ToolAt());
    w.Frames(1);
    s.Up(s.ToolAt());
    w.Frames(1);
    EXPECT_FALSE(s.tutorial->activeSelf());
    EXPECT_FALSE(s.drag->isHoldingItem);
    EXPECT_TRUE(s.buttons->activeSelf());
}

} // namespace

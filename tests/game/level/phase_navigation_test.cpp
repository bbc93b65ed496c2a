// Moving between phases, the shared done marks handed over, interstitials,
// movement switching, the clock, the hand, the settings bar and the way out.
#include "LevelTestScene.h"

#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

using namespace wardlark;
using namespace wardlark::test;

namespace {

// The constructor builds the scene but does not start it, so a test can add an ads manager or
// sounds before it calls Start.
class PhaseNavigation : public ::testing::Test {
protected:
    PhaseNavigation() : levels(kFourPhases), s(w, TenTools()) {}
    void Start() {
        s.Start();
        ASSERT_TRUE(s.Registered());
    }
    void ExpectMarkBeside(int shared, int tool) {
        EXPECT_EQ(s.MarkOf(tool), s.sharedMarks[static_cast<std::size_t>(shared)]) << tool;
        const wl::Vec3 at = LevelScene::Local(s.sharedMarks[static_cast<std::size_t>(shared)]);
        EXPECT_FLOAT_EQ(at.x, LevelScene::Local(s.tools[static_cast<std::size_t>(tool)]).x + 45);
        EXPECT_FLOAT_EQ(at.y, -635);
    }
    void ExpectSharedMarksNotDone() {
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(LevelScene::State(s.sharedMarks[static_cast<std::size_t>(m)]), "ItemNotDone");
    }
    // Puts the marks in another state, so that a later ItemNotDone must come from the next phase
    // change and not from the one before.
    void ResetMarkStates() {
        for (wl::GameObject* m : s.sharedMarks)
            LevelScene::Anim(m)->Play("Idle");
    }

    // Members are built in this order and destroyed in reverse: s is constructed on w, so the
    // world has to come first and outlive it.
    wl::test::TestWorld w;
    LevelsFile levels;
    LevelScene s;
};

// Entering phase 1 or 2 gives shared marks 0 to 2 to that phase's three tools, so phase 2 hands
// them to tools 6, 7 and 8. The last phase has one tool, which takes mark 0; marks 1 and 2 get no
// new tool but are still set to not done.
TEST_F(PhaseNavigation, ForwardFourTimesHandsTheMarksOverAndRequestsFourInterstitials) {
    AdsManager* ads = s.AddAds();
    Start();
    s.nextPhase->SetActive(true);

    s.level->NextPhaseClicked();
    EXPECT_EQ(s.level->currentPhase, 1);
    EXPECT_EQ(LevelScene::State(s.phases), "Phase1To2");
    ExpectSharedMarksNotDone();
    ExpectMarkBeside(0, 3);
    ExpectMarkBeside(1, 4); // a tap tool takes its shared mark too
    ExpectMarkBeside(2, 5);
    EXPECT_FALSE(s.nextPhase->activeSelf());
    EXPECT_EQ(ads->interstitialRequests, 1);

    ResetMarkStates();
    s.nextPhase->SetActive(true);
    s.level->NextPhaseClicked();
    EXPECT_EQ(s.level->currentPhase, 2);
    EXPECT_EQ(LevelScene::State(s.phases), "Phase2To3");
    ExpectSharedMarksNotDone();
    ExpectMarkBeside(0, 6);
    ExpectMarkBeside(1, 7);
    ExpectMarkBeside(2, 8);
    EXPECT_FALSE(s.nextPhase->activeSelf());
    EXPECT_EQ(ads->interstitialRequests, 2);

    ResetMarkStates();
    s.nextPhase->SetActive(true);
    s.level->NextPhaseClicked();
    EXPECT_EQ(s.level->currentPhase, 3);
    EXPECT_EQ(LevelScene::State(s.phases), "Phase3To4");
    ExpectSharedMarksNotDone();
    // Set-up gave this tool shared mark 3; the phase change replaces it with mark 0.
    ExpectMarkBeside(0, 9); // the hold tool of the last phase
    EXPECT_TRUE(s.nextPatient->activeSelf());
    EXPECT_FALSE(s.nextPhase->activeSelf());
    EXPECT_EQ(ads->interstitialRequests, 3);

    // The count may go one past the last phase index: 4 with phases 0 to 3. This press still
    // requests an interstitial; the one after it changes nothing.
    s.level->NextPhaseClicked();
    EXPECT_EQ(s.level->currentPhase, 4);
    EXPECT_EQ(ads->interstitialRequests, 4);

    s.level->NextPhaseClicked();
    EXPECT_EQ(s.level->currentPhase, 4);
    EXPECT_EQ(ads->interstitialRequests, 4);
    EXPECT_TRUE(w.Errors().empty());
}

TEST_F(PhaseNavigation, WithoutAnAdsManagerEveryOtherStepStillHappens) {
    Start();
    for (int i = 0; i < 4; ++i)
        s.level->NextPhaseClicked();
    EXPECT_EQ(s.level->currentPhase, 4);
    EXPECT_TRUE(s.nextPatient->activeSelf());
    EXPECT_FALSE(AdsManager::instance);
    EXPECT_TRUE(w.Errors().empty());
}

// The list skips tool 9 and ends with tool 10, a tap tool. The fixture's own scene is not started;
// a second one with eleven tools is built in the same world.
TEST_F(PhaseNavigation, ATapToolInTheLastPhaseKeepsItsOwnMark) {
    LevelsFile tapLast(LevelsXml(LevelXml("1", "4", "3,3,3,1", "0,1,2,3,4,5,6,7,8,10")));
    std::vector<Kind> kinds = TenTools();
    kinds.push_back(Kind::Tap);
    LevelScene tapScene(w, kinds);
    tapScene.Start();
    ASSERT_TRUE(tapScene.Registered());
    for (int i = 0; i < 3; ++i)
        tapScene.level->NextPhaseClicked();
    EXPECT_EQ(tapScene.MarkOf(10), tapScene.ownMarks[10]);
    EXPECT_EQ(LevelScene::Local(tapScene.ownMarks[10]).x, 2160 + 45);
}

// Each accepted press, forward or back, requests one interstitial: two forward and two back make
// 4. The refused press in phase 0 requests none.
TEST_F(PhaseNavigation, BackwardFromPhaseTwoShowsAndHidesTheButtons) {
    AdsManager* ads = s.AddAds();
    Start();
    s.level->PreviousPhaseClicked(); // in phase 0: nothing at all
    EXPECT_EQ(s.level->currentPhase, 0);
    EXPECT_EQ(ads->interstitialRequests, 0);
    EXPECT_EQ(LevelScene::State(s.phases), "Idle");

    s.level->NextPhaseClicked();
    s.level->NextPhaseClicked();
    ASSERT_EQ(s.level->currentPhase, 2);
    auto* nextGroup = s.nextPhase->GetComponent<wl::CanvasGroup>();
    // Switched off by hand, so the values checked after the press are the ones it restores.
    nextGroup->alpha = 0;
    nextGroup->interactable = false;
    nextGroup->blocksRaycasts = false;
    const wl::Vec3 markBefore = LevelScene::Local(s.sharedMarks[0]);

    s.level->PreviousPhaseClicked();
    EXPECT_EQ(s.level->currentPhase, 1);
    // State names count phases from 1, so going from phase 2 to phase 1 plays Phase3To2.
    EXPECT_EQ(LevelScene::State(s.phases), "Phase3To2");
    EXPECT_EQ(nextGroup->alpha, 1);
    EXPECT_TRUE(nextGroup->interactable);
    EXPECT_TRUE(nextGroup->blocksRaycasts);
    EXPECT_EQ(ads->interstitialRequests, 3);

    s.level->PreviousPhaseClicked();
    EXPECT_EQ(s.level->currentPhase, 0);
    EXPECT_EQ(LevelScene::State(s.phases), "Phase2To1");
    auto* previousGroup = s.previousPhase->GetComponent<wl::CanvasGroup>();
    EXPECT_EQ(previousGroup->alpha, 0);
    EXPECT_FALSE(previousGroup->interactable);
    EXPECT_FALSE(previousGroup->blocksRaycasts);
    EXPECT_EQ(ads->interstitialRequests, 4);
    // Going back leaves the done marks where they are.
    EXPECT_EQ(LevelScene::Local(s.sharedMarks[0]), markBefore);
    EXPECT_EQ(s.MarkOf(6), s.sharedMarks[0]);
}

// The steps from 4 to 3 and from 3 to 2 change the count and request interstitials, 4 + 2 = 6, but
// play no transition. The reset to Idle clears the state left by the forward presses, so a
// transition would show.
TEST_F(PhaseNavigation, BackwardFromPhaseFourOnlyCountsDown) {
    AdsManager* ads = s.AddAds();
    Start();
    for (int i = 0; i < 4; ++i)
        s.level->NextPhaseClicked();
    LevelScene::Anim(s.phases)->Play("Idle");
    s.level->PreviousPhaseClicked();
    s.level->PreviousPhaseClicked();
    EXPECT_EQ(s.level->currentPhase, 2);
    EXPECT_EQ(LevelScene::State(s.phases), "Idle");
    EXPECT_EQ(ads->interstitialRequests, 6);
}

// Going back a phase and forward again hands the shared marks to the same
// tools once more: a tool finished the first time keeps showing its mark done.
TEST_F(PhaseNavigation, ForwardAgainAfterGoingBackKeepsTheMarksOfFinishedToolsDone) {
    Start();
    // Sets the targets done directly, without reporting the tool, so the mark has to learn of it
    // from the phase change that follows.
    const auto finish = [&](int k) {
        wl::GameObject* tool = s.tools[static_cast<std::size_t>(k)];
        if (auto* hold = tool->GetComponent<HoldItemOverItem>())
            hold->itemsDone.assign(hold->itemsDone.size(), true);
        else
            tool->GetComponent<TapingItem>()->itemsDone.assign(
                tool->GetComponent<TapingItem>()->itemsDone.size(), true);
    };
    const auto expectDone = [&](int m) {
        wl::Animator* mark = LevelScene::Anim(s.sharedMarks[static_cast<std::size_t>(m)]);
        EXPECT_EQ(mark->CurrentStateName(), "ItemDoneAnimation") << "mark " << m;
        EXPECT_GE(mark->CurrentNormalizedTime(), 1.0f) << "mark " << m << " shows it at once";
    };

    s.level->NextPhaseClicked();
    finish(3);
    finish(4); // a tap tool
    s.level->PreviousPhaseClicked();
    s.level->NextPhaseClicked();
    expectDone(0);
    expectDone(1);
    EXPECT_EQ(LevelScene::State(s.sharedMarks[2]), "ItemNotDone"); // tool 5 is not finished
    ExpectMarkBeside(0, 3);
    ExpectMarkBeside(2, 5);

    // Goes from phase 1 to phase 3, then back and forward once more, so tool 9 is handed mark 0 a
    // second time.
    s.level->NextPhaseClicked();
    s.level->NextPhaseClicked();
    finish(9);
    s.level->PreviousPhaseClicked();
    s.level->NextPhaseClicked();
    EXPECT_EQ(s.level->currentPhase, 3);
    expectDone(0); // the last phase's hold tool
    EXPECT_EQ(LevelScene::State(s.sharedMarks[1]), "ItemNotDone");
    ExpectMarkBeside(0, 9);
}

// Nine listed tools have positions 0 to 8, and entering the last phase reads position 9. The
// failure comes after the count and the transition but before the next-patient button and the
// interstitial, so the press takes effect in part.
TEST_F(PhaseNavigation, ALevelTooShortForTheLastPhaseFailsAtThatStep) {
    LevelsFile shortLevel(LevelsXml(LevelXml("1", "3", "3,3,3", "0,1,2,3,4,5,6,7,8")));
    LevelScene shortScene(w, TenTools());
    AdsManager* ads = shortScene.AddAds();
    shortScene.Start();
    ASSERT_TRUE(shortScene.Registered());
    shortScene.level->NextPhaseClicked();
    shortScene.level->NextPhaseClicked();
    w.ClearLog();

    shortScene.level->NextPhaseClicked();
    ASSERT_EQ(w.Errors().size(), 1u);
    EXPECT_TRUE(w.ErrorContains("LevelManager.NextPhaseClicked: itemsList has no piece 9"));
    // The steps before the failure took effect; the interstitial after it did not.
    EXPECT_EQ(shortScene.level->currentPhase, 3);
    EXPECT_EQ(LevelScene::State(shortScene.phases), "Phase3To4");
    EXPECT_EQ(ads->interstitialRequests, 2);
    EXPECT_FALSE(shortScene.nextPatient->activeSelf());
}

// The marks are needed before the phase is counted up, so a missing one leaves currentPhase at 0,
// unlike the short item list above, which fails after the count.
TEST_F(PhaseNavigation, TooFewSharedMarksFailTheFirstPhaseChange) {
    Start();
    s.level->finishedItemsMarkers.resize(2);
    s.level->NextPhaseClicked();
    EXPECT_TRUE(w.ErrorContains("finishedItemsMarkers has no element 2"));
    EXPECT_EQ(s.level->currentPhase, 0);
}

// The interstitial is requested at once and the views switch later: at 0.05 s nothing has changed,
// at 0.15 s the wait is over.
TEST_F(PhaseNavigation, ActivatePhaseShowsOnlyTheCurrentViewAfterATenthOfASecond) {
    AdsManager* ads = s.AddAds();
    Start();
    // Phases 1 and 3 now share a view. Hiding the view of each phase other than the current one
    // would turn off the view phase 1 needs.
    s.level->phasesHolder[3] = s.views[1]; // one view may serve two phases
    s.level->currentPhase = 1;
    s.views[1]->SetActive(false);
    ASSERT_TRUE(s.level->StartSequence("ActivatePhase"));
    EXPECT_EQ(ads->interstitialRequests, 1);
    w.Seconds(0.05);
    EXPECT_TRUE(s.views[0]->activeSelf());
    EXPECT_FALSE(s.views[1]->activeSelf());

    w.Seconds(0.1);
    EXPECT_FALSE(s.views[0]->activeSelf());
    EXPECT_TRUE(s.views[1]->activeSelf());
    EXPECT_FALSE(s.views[2]->activeSelf());
    EXPECT_TRUE(s.views[3]->activeSelf()); // no longer one of the phase views
}

// Inner tools are reached through the tools holder, outer ones through outerItems. A child or
// entry without an ItemDragScript is passed over without an error.
TEST_F(PhaseNavigation, InnerToolsMoveAsAGroupAndOuterToolsStop) {
    Start();
    wl::GameObject* outer = w.Object("OuterTool");
    auto* outerDrag = outer->AddComponent<ItemDragScript>();
    s.level->outerItems = {outer, w.Object("NoDrag")};
    w.Object("Decoration", s.toolsHolder); // a child without a drag component

    s.level->DeactivateInnerItemsMovement();
    for (wl::GameObject* tool : s.tools)
        EXPECT_FALSE(tool->GetComponent<ItemDragScript>()->enabled());
    EXPECT_TRUE(outerDrag->enabled());
    s.level->ActivateInnerItemsMovement();
    for (wl::GameObject* tool : s.tools)
        EXPECT_TRUE(tool->GetComponent<ItemDragScript>()->enabled());
    s.level->DeactivateOuterItemsMovement();
    EXPECT_FALSE(outerDrag->enabled());
    EXPECT_TRUE(w.Errors().empty());
}

// The first sequence runs from 0 to 3.9 s, the second from 2 to 5.9 s, and neither waits for the
// other. The first hides the clock before the check at 4 s; the test turns it on again, and the
// second has hidden it by 6 s.
TEST_F(PhaseNavigation, TheClockRunsForThreePointNineSecondsPerStart) {
    s.AddSounds();
    Start();
    s.level->PlayClockAnimation();
    EXPECT_TRUE(s.clock->activeSelf());
    EXPECT_EQ(LevelScene::State(&s.clock->transform().GetChild(0)->gameObject()),
              "SmallClockActive");
    EXPECT_TRUE(SoundManager::IsSoundPlaying("SmallClockSound"));
    w.Seconds(2);
    s.level->StartSequence(s.level->ClockSequence()); // as a waiting tool does
    w.Seconds(2);
    // The first sequence ended and hid the clock, though the second still runs.
    EXPECT_FALSE(s.clock->activeSelf());
    s.clock->SetActive(true);
    w.Seconds(2);
    EXPECT_FALSE(s.clock->activeSelf());
}

// The two turn states lead to each other. A press in Idle does nothing, so the test has to play
// one of them itself before the button works.
TEST_F(PhaseNavigation, TheTurnHandButtonTurnsTheHandBackAndForth) {
    Start();
    wl::Animator* hand = LevelScene::Anim(s.hand);
    s.level->ToggleTurnHandButton(); // in any other state the hand stays
    EXPECT_EQ(hand->CurrentStateName(), "Idle");
    EXPECT_EQ(s.level->characterAnimator->CurrentStateName(), "CharacterClothes");

    hand->Play("FrontToBackTurn");
    s.level->ToggleTurnHandButton();
    EXPECT_EQ(hand->CurrentStateName(), "BackToFrontTurn");
    s.level->ToggleTurnHandButton();
    EXPECT_EQ(hand->CurrentStateName(), "FrontToBackTurn");
}

TEST_F(PhaseNavigation, ASettingsPressIsIgnoredWhileTheLastOneStillAnimates) {
    Start();
    wl::Animator* bar = LevelScene::Anim(&s.settings->transform().GetChild(0)->gameObject());
    // A state still playing blocks a press, so without this wait the first OpenSettings could be
    // ignored.
    w.Seconds(0.1); // the first state has ended
    s.level->OpenSettings();
    EXPECT_EQ(bar->CurrentStateName(), "OpenSettings");
    // At 0.2 s the opening still plays, so both calls are dropped; a restart would put the
    // normalized time back to 0. After 0.4 s more the animation has ended and CloseSettings is
    // accepted.
    w.Seconds(0.2);
    s.level->CloseSettings();
    s.level->OpenSettings();
    EXPECT_EQ(bar->CurrentStateName(), "OpenSettings");
    EXPECT_GT(bar->CurrentNormalizedTime(), 0.3f); // not restarted
    w.Seconds(0.4);
    s.level->CloseSettings();
    EXPECT_EQ(bar->CurrentStateName(), "CloseSettings");
}

TEST_F(PhaseNavigation, TheNextPatientButtonGoesBackToTheSelection) {
    Start();
    // Registers a minimal scene under the name the button loads, so the change can succeed without
    // the real selection screen.
    w->scenes().RegisterScene("CharacterSelect", R"({"objects": [{"name": "Selection"}]})");
    s.level->NextPatientButtonClicked();
    w.Seconds(1);
    EXPECT_EQ(w->scenes().ActiveSceneName(), "CharacterSelect");
}

} // namespace

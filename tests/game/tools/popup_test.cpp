// A choice in a tool's popup: it hands its picture to the tool, counts a
// finished tool for the phase in full (sound, particles, next-phase button)
// or leaves the counting to the tool's timed work, gives movement back and
// closes the popup.
#include "CaseName.h"
#include "TapTestScene.h"

#include "game/level/TargetItem.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/PopupItem.h"
#include "game/tools/ToolPieces.h"

#include <gtest/gtest.h>

using namespace wardlark;
using namespace wardlark::test;

namespace {

class Popup : public ::testing::Test {
protected:
    Popup() : s(w) {
        // The plaster box, whose target (the knee) it has just reached.
        box = w.Object("PlasterBox", s.row);
        box->transform().localPosition = {40, -50, 0};
        boxDrag = box->AddComponent<ItemDragScript>();
        hold = box->AddComponent<HoldItemOverItem>();
        knee = w.Object("Knee", s.targetsHolder);
        plaster = w.Object("Plaster", knee)->AddComponent<wl::Image>();
        knee->AddComponent<TargetItem>()->imageHolderForAnimatedSprite = plaster;
        kneeAnimation = AddStates(w.Object("AnimationHolder", knee), {"KneeIdle", "KneeActive"});
        hold->targetItems = {knee};
        hold->itemsDone = {false};
        hold->activeGameobject = knee;
        hold->buttonsHolder = s.buttons;
        hold->tutorialObjectHolder = s.tutorial;

        panel = w.Object("PlastersPopup", s.canvas);
        AddController(panel, "PopupPanel");
        panel->AddComponent<Menu>();
        panel->SetActive(false);
        wl::GameObject* choice = w.Object("Choice1", panel);
        item = choice->AddComponent<PopupItem>();
        item->itemForThisPopup = box;
        item->popupItemSprite = wl::Sprite{"plaster_on_1"};
        item->popup = panel;
        w.Frames(1);

        // The tool opened its popup and locked movement.
        s.menus->ShowPopUpMenu(panel);
        for (ItemDragScript* d : {boxDrag, s.siblingDrag, s.outerDrag, s.drag})
            d->SetEnabled(false);
        w.Frames(1);
        EXPECT_TRUE(panel->GetComponent<Menu>()->IsOpen());
    }

    void Choose() { ASSERT_TRUE(item->Invoke("PopupItemClicked")); }
    bool MovementGivenBack() const {
        for (ItemDragScript* d : {boxDrag, s.siblingDrag, s.outerDrag, s.drag})
            if (!d->enabled() || !d->returningToStartPosition) return false;
        return true;
    }
    void ExpectClosing() {
        EXPECT_FALSE(panel->GetComponent<Menu>()->IsOpen());
        w.Seconds(1.3);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_FALSE(s.menus->popupOpened);
    }

    wl::test::TestWorld w;
    TapStage s;
    wl::GameObject* box = nullptr;
    ItemDragScript* boxDrag = nullptr;
    HoldItemOverItem* hold = nullptr;
    wl::GameObject* knee = nullptr;
    wl::Image* plaster = nullptr;
    wl::Animator* kneeAnimation = nullptr;
    wl::GameObject* panel = nullptr;
    PopupItem* item = nullptr;
};

struct FinishedCase : wl::test::NamedCase {
    int currentPhase;
    bool nextPhaseButton;
};

class PopupChoiceFinishingThePhase : public Popup,
                                     public ::testing::WithParamInterface<FinishedCase> {};

// Without a wait, a finished tool is counted with the full finished-tool
// contract, so a phase it finishes is never left without its way on.
TEST_P(PopupChoiceFinishingThePhase, PlaysTheSuccessEffectsAndShowsTheWayOn) {
    s.level->currentPhase = GetParam().currentPhase;
    hold->itemsDone = {true};
    Choose();
    EXPECT_EQ(s.level->phaseQuestsCompleted[static_cast<std::size_t>(GetParam().currentPhase)], 1);
    EXPECT_EQ(s.Plays("BigParticle"), 1);
    EXPECT_TRUE(s.particles->GetComponent<wl::ParticleEffect>()->IsPlaying());
    EXPECT_EQ(s.nextPhase->activeSelf(), GetParam().nextPhaseButton);
    EXPECT_TRUE(MovementGivenBack());
    ExpectClosing();
}

INSTANTIATE_TEST_SUITE_P(Phases, PopupChoiceFinishingThePhase,
                         ::testing::Values(FinishedCase{"NotTheLastPhase", 0, true},
                                           FinishedCase{"TheLastPhase", 1, false}),
                         wl::test::CaseName{});

TEST_F(Popup, AChoiceForAnUnfinishedToolCountsNothingButFreesTheToolsAndCloses) {
    Choose();
    EXPECT_EQ(s.level->phaseQuestsCompleted, (std::vector<int>{0, 0}));
    EXPECT_EQ(s.Plays("BigParticle"), 0);
    EXPECT_FALSE(s.nextPhase->activeSelf());
    EXPECT_TRUE(MovementGivenBack());
    ExpectClosing();
}

// A choice without a wait ends the tool's work: the tutorial panel the tool
// showed goes and the button bar comes back, with the next-phase button in it,
// so the player can move on.
TEST_F(Popup, AChoiceWithoutAWaitHidesTheTutorialAndShowsTheBarWithTheNextPhaseButton) {
    s.nextPhase->transform().SetParent(&s.buttons->transform());
    pieces::ShowTutorial(hold->Parts()); // as the tool left them when it opened the popup
    ASSERT_FALSE(s.buttons->activeSelf());
    hold->itemsDone = {true};
    Choose();
    EXPECT_FALSE(s.tutorial->activeSelf());
    EXPECT_TRUE(s.buttons->activeSelf());
    EXPECT_TRUE(s.nextPhase->activeInHierarchy()) << "the next-phase button is on screen";
}

TEST_F(Popup, AChoiceForAnUnfinishedToolWithoutAWaitAlsoGivesTheBarBack) {
    pieces::ShowTutorial(hold->Parts());
    Choose();
    EXPECT_FALSE(s.tutorial->activeSelf());
    EXPECT_TRUE(s.buttons->activeSelf());
}

TEST_F(Popup, AChoiceThatNeedsAWaitLeavesTheCountingToTheToolsTimedWork) {
    hold->needsWaitTime = true;
    item->needsWaitTime = true;
    item->timeWait = 2;
    Choose();
    EXPECT_EQ(s.level->phaseQuestsCompleted[0], 0);
    EXPECT_FALSE(MovementGivenBack());
    EXPECT_FALSE(panel->GetComponent<Menu>()->IsOpen());
    w.Seconds(1.8);
    EXPECT_EQ(s.level->phaseQuestsCompleted[0], 0);
    w.Seconds(0.4); // the tool's wait is over
    EXPECT_EQ(hold->itemsDone, (std::vector<bool>{true}));
    EXPECT_EQ(s.level->phaseQuestsCompleted[0], 1);
    EXPECT_EQ(s.Plays("BigParticle"), 1);
}

TEST_F(Popup, AChoiceThatNeedsAWaitForAFinishedToolStillDoesNotCountItself) {
    hold->itemsDone = {true};
    item->needsWaitTime = true;
    item->timeWait = 2;
    Choose();
    EXPECT_EQ(s.level->phaseQuestsCompleted[0], 0);
    EXPECT_EQ(s.Plays("BigParticle"), 0);
}

// A tool with its own wait counted itself when the wait ended; a choice in its
// popup opened again on the treated target only changes the picture.
TEST_F(Popup, AChoiceForAToolThatCountedItsOwnWaitChangesThePictureWithoutCountingAgain) {
    hold->needsWaitTime = true;
    hold->needSpriteSetAndAnimationPlay = true;
    hold->itemsDone = {true};
    s.level->phaseQuestsCompleted[0] = 1;
    Choose();
    EXPECT_EQ(s.level->phaseQuestsCompleted[0], 1);
    EXPECT_EQ(plaster->sprite.name, "plaster_on_1");
    EXPECT_TRUE(MovementGivenBack());
    ExpectClosing();
}

// The plaster box's own wait (for the plaster to settle) starts when it reaches
// the wound, and a quick choice closes the tutorial panel before the wait ends.
// The wait still finishes the tool; the check icon on the closed panel is not
// played (the panel opens with it hidden), so nothing is played on a hidden object.
TEST_F(Popup, AToolsWaitEndingAfterAQuickChoiceFinishesItAndLeavesTheClosedPanelAlone) {
    s.checkHolder->transform().SetParent(&s.tutorial->transform());
    hold->tutorialCheckImageObjectHolder = s.checkHolder;
    hold->finishedUsingItemMarkHolder = s.mark;
    hold->needsWaitTime = true;
    hold->WaitForItemToFinishWorking(0.6f); // shows the panel, as reaching the wound does
    ASSERT_TRUE(s.checkIcon->gameObject().activeInHierarchy());
    Choose();
    ASSERT_FALSE(s.tutorial->activeSelf());
    w.Seconds(1);
    EXPECT_EQ(hold->itemsDone, (std::vector<bool>{true}));
    EXPECT_EQ(s.level->phaseQuestsCompleted[0], 1);
    EXPECT_EQ(StateOf(s.mark), "ItemDoneAnimation");
    EXPECT_EQ(w.Lines(wl::LogLevel::Warning), std::vector<std::string>{});
    EXPECT_EQ(w.Errors(), std::vector<std::string>{});
}

TEST_F(Popup, TheChosenPictureGoesToTheToolsTarget) {
    hold->needSpriteSetAndAnimationPlay = true;
    Choose();
    EXPECT_EQ(hold->spriteThatNeedsToBeSet.name, "plaster_on_1");
    EXPECT_EQ(plaster->sprite.name, "plaster_on_1");
    EXPECT_EQ(StateOf(kneeAnimation), "KneeActive");
}

TEST_F(Popup, APictureIsHandedOnlyToAToolThatAsksForIt) {
    Choose();
    EXPECT_TRUE(hold->spriteThatNeedsToBeSet.empty());
    EXPECT_TRUE(plaster->sprite.empty());
}

TEST_F(Popup, AChoiceWithoutAHoldToolIsLoggedAndStillClosesThePopup) {
    item->itemForThisPopup = s.outer;
    Choose();
    EXPECT_TRUE(w.ErrorContains("itemForThisPopup is not a hold tool"));
    ExpectClosing();
}

} // namespace

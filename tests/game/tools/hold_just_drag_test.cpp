// Just-drag tools, for which reaching the target is the task: finished at
// once, waiting with the small clock, opening a popup with the movement locks,
// gliding onto the target first, and a wait that finishes the patient.
#include "CaseName.h"
#include "HoldTestScene.h"

#include <gtest/gtest.h>

using namespace wardlark;
using namespace wardlark::test;

namespace {

class HoldJustDrag : public ::testing::Test {
protected:
    wl::test::TestWorld w;
    double Now() { return w->time().time; }
    // Steps frames until the scaled clock reads `time`.
    void Until(double time) {
        while (Now() < time - 1e-9)
            w.Frames(1);
    }
};

// A plain tool that brings something to the patient ("Swab") and a
// neighbour in the row ("Sponge") whose movement the locks switch.
json Swab(json fields = json::object(), const std::vector<std::string>& spots = {"Spot"}) {
    return Tool("Swab", "ToolPopup",
                With(With(Candidates(spots, false, false),
                          {{"opensPopup", false}, {"needSpriteSetAndAnimationPlay", false}}),
                     fields));
}
json Neighbour() {
    return Tool("Sponge", "ToolHold", Candidates({"Dirt"}));
}

TEST_F(HoldJustDrag, APlainToolIsFinishedWhenItTouchesItsTarget) {
    LevelPlan plan;
    plan.targets = {Target("Spot", 0, 100), Target("Dirt", 300, -300)};
    plan.tools = {Swab({{"playFinishedItemUsingParticle", true}}), Neighbour()};
    HoldLevel s(w, plan);
    s.Start();
    s.Grab("Swab");
    s.DragTo("Spot");
    HoldItemOverItem* swab = s.Hold("Swab");
    EXPECT_TRUE(swab->itemsDone[0]);
    EXPECT_EQ(s.CheckIconState(), "CheckIconFinished");
    EXPECT_EQ(s.MarkState("Swab"), "ItemDoneAnimation");
    EXPECT_EQ(s.Completed(), 1);
    EXPECT_EQ(s.Plays("SmallParticle"), 1);
    EXPECT_FALSE(s.Drag("Swab")->isHoldingItem); // released and on its way home
    EXPECT_TRUE(s.Drag("Sponge")->enabled());    // nothing was locked
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

TEST_F(HoldJustDrag, AWaitingToolFinishesAfterItsWaitThenTheClockThenGivesMovementBack) {
    LevelPlan plan;
    plan.targets = {Target("Mouth", 0, 100), Target("Dirt", 300, -300)};
    plan.tools = {Tool("Thermometer", "ToolWait", Candidates({"Mouth"}, false, false)),
                  Neighbour()};
    HoldLevel s(w, plan);
    s.Start();
    HoldItemOverItem* thermometer = s.Hold("Thermometer");

    s.Grab("Thermometer");
    EXPECT_EQ(s.PatientState(), "CharacterSad");
    s.DragTo("Mouth", 1);
    while (!thermometer->alreadyWaiting)
        w.Frames(1);
    const double contact = Now();
    EXPECT_EQ(HoldLevel::State(s.ToolObject("Thermometer")), "JustDragIsTrueAnimation");
    EXPECT_TRUE(s.Drag("Thermometer")->isHoldingItem); // it stays in the hand
    s.Release(1);
    EXPECT_TRUE(s.Find("Canvas/TutorialPanel")->activeSelf()); // kept up while waiting

    Until(contact + 0.38);
    EXPECT_TRUE(s.Drag("Sponge")->enabled());
    Until(contact + 0.42);
    EXPECT_FALSE(s.Drag("Sponge")->enabled()); // the 0.4 s lock
    EXPECT_FALSE(s.Drag("Thermometer")->enabled());

    Until(contact + 1.98);
    EXPECT_FALSE(thermometer->itemsDone[0]);
    EXPECT_FALSE(s.Find("Canvas/Clock")->activeSelf());
    Until(contact + 2.02);
    EXPECT_TRUE(thermometer->itemsDone[0]);
    EXPECT_FALSE(thermometer->alreadyWaiting);
    EXPECT_TRUE(s.Find("Canvas/Clock")->activeSelf());
    EXPECT_EQ(HoldLevel::State(s.Find("Canvas/Clock/Face")), "SmallClockActive");
    EXPECT_EQ(s.Plays("SmallClockSound"), 1);

    // The clock runs 3.9 s, then the tool-finished effects.
    Until(contact + 5.88);
    EXPECT_EQ(s.Completed(), 0);
    EXPECT_NE(s.MarkState("Thermometer"), "ItemDoneAnimation");
    Until(contact + 5.92);
    EXPECT_EQ(s.Completed(), 1);
    EXPECT_EQ(s.MarkState("Thermometer"), "ItemDoneAnimation");
    EXPECT_EQ(s.CheckIconState(), "CheckIconFinished");
    EXPECT_FALSE(s.Find("Canvas/Clock")->activeSelf());
    EXPECT_FALSE(s.Find("Canvas/Buttons")->activeSelf());

    // Then 0.7 s, and every tool may move again.
    Until(contact + 6.58);
    EXPECT_FALSE(s.Drag("Sponge")->enabled());
    Until(contact + 6.62);
    EXPECT_TRUE(s.Find("Canvas/Buttons")->activeSelf());
    EXPECT_FALSE(s.Find("Canvas/TutorialPanel")->activeSelf());
    EXPECT_EQ(s.PatientState(), "CharacterIdle");
    EXPECT_TRUE(s.Drag("Thermometer")->enabled());
    EXPECT_TRUE(s.Drag("Sponge")->enabled());
    w.Frames(30);
    EXPECT_EQ(s.ToolObject("Sponge")->transform().localPosition, wl::Vec3(70, -600, 10));
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

struct LockCase : wl::test::NamedCase {
    bool dependent;
    double lock;
};

class HoldPopupOfTheTarget : public HoldJustDrag, public ::testing::WithParamInterface<LockCase> {};

// Reaching the second chosen target opens popupItems[1] and freezes the row
// 0.05 s later (0.4 s for a dependent tool, whose lead must finish the spot first).
TEST_P(HoldPopupOfTheTarget, OpensTheEntryOfTheReachedTargetAndLocksTheOtherTools) {
    const bool dependent = GetParam().dependent;
    LevelPlan plan;
    plan.targets = {Target("SpotA", -150, 150), Target("SpotB", 150, 150),
                    Target("LeadA", -150, 150), Target("LeadB", 150, 150),
                    Target("Dirt", 300, -300)};
    plan.popups = {Popup("PopA"), Popup("PopB")};
    json fields = {{"opensPopup", true},
                   {"opensAppropriatePanel", true},
                   {"popupItems", {"Canvas/PopUps/PopA", "Canvas/PopUps/PopB"}}};
    if (dependent) {
        fields["itemNeedsToBeDoneBeforeThisOne"] = true;
        fields["itemThatNeedToBeDone"] = ToolPath("Lead");
    }
    plan.tools = {Swab(fields, {"SpotA", "SpotB"}), Neighbour()};
    if (dependent)
        plan.tools.push_back(Tool("Lead", "ToolPopup",
                                  With(Candidates({"LeadA", "LeadB"}, false, false),
                                       {{"opensPopup", false},
                                        {"needSpriteSetAndAnimationPlay", false},
                                        {"itemDependsOnThisItem", true},
                                        {"itemThatDependsOnThisItem", ToolPath("Swab")}})));
    HoldLevel s(w, plan);
    s.Start();
    HoldItemOverItem* swab = s.Hold("Swab");
    const std::string reached = swab->targetItems.at(1)->name;
    if (dependent) {
        HoldItemOverItem* lead = s.Hold("Lead");
        s.Grab("Lead");
        s.DragTo(lead->targetItems.at(1)->name);
        ASSERT_TRUE(lead->itemsDone[1]);
        s.Release(60);
    }

    s.Grab("Swab");
    s.DragTo(reached, 1);
    while (!swab->activeGameobject)
        w.Frames(1);
    const double contact = Now();
    EXPECT_TRUE(s.Find("Canvas/PopUps/PopB")->activeSelf());
    EXPECT_FALSE(s.Find("Canvas/PopUps/PopA")->activeSelf());
    EXPECT_TRUE(s.Menu()->popupOpened);
    EXPECT_TRUE(swab->itemsDone[1]); // a popup that is not justOpensPopup finishes the target
    EXPECT_FALSE(s.Drag("Swab")->isHoldingItem);
    EXPECT_TRUE(s.Drag("Swab")->returningToStartPosition);
    EXPECT_EQ(s.Completed(), 0);

    Until(contact + GetParam().lock - 0.02);
    EXPECT_TRUE(s.Drag("Sponge")->enabled());
    Until(contact + GetParam().lock + 0.02);
    EXPECT_FALSE(s.Drag("Sponge")->enabled());
    EXPECT_FALSE(s.Drag("Swab")->enabled());
    EXPECT_EQ(s.ToolObject("Swab")->transform().localScale, wl::Vec3(1, 1, 1));

    // The popup's choice gives movement back (as a popup item does).
    swab->EnableMovementForAllItems();
    EXPECT_TRUE(s.Drag("Sponge")->enabled());
    EXPECT_TRUE(s.Drag("Sponge")->returningToStartPosition);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

INSTANTIATE_TEST_SUITE_P(Locks, HoldPopupOfTheTarget,
                         ::testing::Values(LockCase{"Tool", false, 0.05},
                                           LockCase{"DependentTool", true, 0.4}),
                         wl::test::CaseName{});

TEST_F(HoldJustDrag, AToolThatGoesToItsTargetGlidesOnAnimatesTwoSecondsThenOpensThePopup) {
    LevelPlan plan;
    json wide = Target("Wound", 0, 300);
    wide["overrides"] = {{"", {{"BoxZone", {{"size", {1200, 1200}}}}}}};
    plan.targets = {wide, Target("Dirt", 300, -500)};
    plan.popups = {Popup("Plasters")};
    plan.tools = {Swab({{"opensPopup", true},
                        {"justOpensPopup", true},
                        {"goesToAppropriatePositionAndAnimate", true},
                        {"itemAnimatedWhenOverItem", true},
                        {"animationName", "ItemWorking"},
                        {"itemPopup", "Canvas/PopUps/Plasters"}},
                       {"Wound"}),
                  Neighbour()};
    HoldLevel s(w, plan);
    s.Start();
    wl::GameObject* swab = s.ToolObject("Swab");

    s.Grab("Swab");
    s.DragToCanvas({0, -200}, 1); // 500 units below the wound, inside its wide zone
    // The glide starts on contact; the finger holds the tool until the lock
    // freezes it a frame later, then one move puts it on the wound.
    for (int f = 0; f < 30 && HoldLevel::State(swab) != "ItemWorking"; ++f)
        w.Frames(1);
    ASSERT_EQ(HoldLevel::State(swab), "ItemWorking");
    const double arrived = Now();
    // On the target, in the frame of the tools' parent.
    EXPECT_EQ(swab->transform().localPosition, wl::Vec3(0, 300, 0));
    EXPECT_FALSE(s.Drag("Swab")->returnToStartPosition);
    EXPECT_TRUE(s.Find("Canvas/TutorialPanel")->activeSelf());
    EXPECT_FALSE(s.Drag("Sponge")->enabled());
    EXPECT_FALSE(s.Drag("Swab")->enabled());
    s.Release(1);

    Until(arrived + 1.98);
    EXPECT_FALSE(s.Find("Canvas/PopUps/Plasters")->activeSelf());
    EXPECT_EQ(swab->transform().localPosition, wl::Vec3(0, 300, 0));
    for (int f = 0; f < 10 && !s.Find("Canvas/PopUps/Plasters")->activeSelf(); ++f)
        w.Frames(1);
    ASSERT_TRUE(s.Find("Canvas/PopUps/Plasters")->activeSelf());
    EXPECT_NEAR(Now() - arrived, 2.0, 0.02);
    EXPECT_EQ(HoldLevel::State(swab), "SwabIdle");
    EXPECT_TRUE(s.Drag("Swab")->returnToStartPosition);
    EXPECT_FALSE(s.Find("Canvas/TutorialPanel")->activeSelf());
    EXPECT_TRUE(s.Find("Canvas/Buttons")->activeSelf());
    EXPECT_FALSE(s.Hold("Swab")->itemsDone[0]); // the popup's choice finishes it
    // The unlock at the end of the glide comes before the end of the popup's
    // 0-second lock, so the tools are frozen again a frame later.
    EXPECT_TRUE(s.Drag("Sponge")->enabled());
    w.Frames(1);
    EXPECT_FALSE(s.Drag("Sponge")->enabled());
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

// A popup tool counts its task once, when the popup's choice does: not also
// when its last target is reached while that target's own popup is open, nor
// when it is reached before the glide that ends in the popup.
struct CountCase : wl::test::NamedCase {
    bool glide; // else one popup per target, two targets
};
class HoldPopupCountsOnce : public HoldJustDrag, public ::testing::WithParamInterface<CountCase> {};

TEST_P(HoldPopupCountsOnce, ReachingTheLastTargetLeavesTheCountToThePopup) {
    LevelPlan plan;
    plan.targets = {Target("SpotA", -150, 150), Target("SpotB", 150, 150),
                    Target("Dirt", 300, -300)};
    plan.popups = {Popup("PopA"), Popup("PopB")};
    json fields = {{"opensPopup", true}, {"itemPopup", "Canvas/PopUps/PopA"}};
    if (GetParam().glide) {
        fields["goesToAppropriatePositionAndAnimate"] = true;
    } else {
        fields["opensAppropriatePanel"] = true;
        fields["popupItems"] = {"Canvas/PopUps/PopA", "Canvas/PopUps/PopB"};
    }
    plan.tools = {Swab(fields, GetParam().glide ? std::vector<std::string>{"SpotA"}
                                                : std::vector<std::string>{"SpotA", "SpotB"}),
                  Neighbour()};
    HoldLevel s(w, plan);
    s.Start();
    HoldItemOverItem* swab = s.Hold("Swab");
    for (std::size_t k = 0; k < swab->targetItems.size(); ++k) {
        s.Grab("Swab");
        s.DragTo(swab->targetItems[k]->name, 1);
        for (int f = 0; f < 200 && !swab->itemsDone[k]; ++f)
            w.Frames(1);
        ASSERT_TRUE(swab->itemsDone[k]);
        s.Release(1);
        w.Seconds(GetParam().glide ? 2.5 : 0.5);
        EXPECT_EQ(s.Completed(), 0) << "target " << k << " counted before its popup's choice";
        if (k + 1 < swab->targetItems.size()) { // the first popup chosen, movement back
            for (const char* p : {"Canvas/PopUps/PopA", "Canvas/PopUps/PopB"})
                if (s.Find(p)->activeSelf()) s.Menu()->ClosePopUpMenu(s.Find(p));
            swab->EnableMovementForAllItems();
            w.Seconds(1.5);
        }
    }
    EXPECT_TRUE(swab->CheckIfAllItemsAreFinished());
    EXPECT_TRUE(s.Find("Canvas/PopUps/PopA")->activeSelf() ||
                s.Find("Canvas/PopUps/PopB")->activeSelf());
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

INSTANTIATE_TEST_SUITE_P(Variants, HoldPopupCountsOnce,
                         ::testing::Values(CountCase{{"GlideThenPopup"}, true},
                                           CountCase{{"PopupOfEachTarget"}, false}),
                         wl::test::CaseName{});

struct PhaseCase : wl::test::NamedCase {
    int phase;
    bool finishesPatient;
};

class HoldWaitFinishingAPhase : public HoldJustDrag,
                                public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(HoldWaitFinishingAPhase, FinishesThePatientOnlyInPhaseTwo) {
    const int phase = GetParam().phase;
    LevelPlan plan;
    plan.targets = {Target("Mouth", 0, 100)};
    plan.tools = {Tool("Thermometer", "ToolWait",
                       With(Candidates({"Mouth"}, false, false),
                            {{"waitTime", 0.5}, {"needsToShowClockAnimation", false}}))};
    HoldLevel s(w, plan);
    s.Start();
    // Four phases of one tool each, the earlier ones done, the tool's phase current.
    s.level->phaseQuests = {1, 1, 1, 1};
    s.level->phaseQuestsCompleted = {1, 1, 1, 0};
    s.level->phaseQuestsCompleted[static_cast<std::size_t>(phase)] = 0;
    s.level->currentPhase = phase;

    s.Grab("Thermometer");
    s.DragTo("Mouth");
    s.Release(1);
    w.Seconds(1.5);
    EXPECT_EQ(s.level->phaseQuestsCompleted[static_cast<std::size_t>(phase)], 1);
    EXPECT_EQ(s.Plays("BigParticle"), 1);
    EXPECT_EQ(s.Find("Canvas/NextPhaseButton")->activeSelf(), phase < 3);
    EXPECT_EQ(LevelManager::allItemsDone, GetParam().finishesPatient);
    EXPECT_EQ(s.PatientState(), GetParam().finishesPatient ? "CharacterHappy" : "CharacterIdle");
}

INSTANTIATE_TEST_SUITE_P(Phases, HoldWaitFinishingAPhase,
                         ::testing::Values(PhaseCase{"Phase1", 1, false},
                                           PhaseCase{"Phase2", 2, true},
                                           PhaseCase{"Phase3", 3, false}),
                         wl::test::CaseName{});

} // namespace

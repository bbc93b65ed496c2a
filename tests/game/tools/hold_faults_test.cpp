// Two mended faults of the just-drag stages: steps that run after a zone exit
// has cleared activeGameobject use the target the stage was opened for, and a
// popup the menu manager refuses leaves the level movable and the target
// unfinished.
#include "HoldTestScene.h"

#include <gtest/gtest.h>

using namespace wardlark;
using namespace wardlark::test;

namespace {

// Each test gets a new fixture and so a fresh world. The HoldLevel is a local of the test body
// built on w, so it is destroyed before the world it uses.
class HoldFaults : public ::testing::Test {
protected:
    wl::test::TestWorld w;
};

// Starts a one-second wait on one of two spots, lets the tool leave before it ends, then checks
// that the wait finished the spot it began on and left the other alone.
TEST_F(HoldFaults, AWaitThatEndsAfterTheToolLeftItsTargetFinishesThatTarget) {
    LevelPlan plan;
    plan.targets = {Target("SpotA", -150, 150), Target("SpotB", 150, 150)};
    // The tool goes home while it waits; leaving the spot clears activeGameobject.
    plan.tools = {Tool(
        "Dryer", "ToolWait",
        With(Candidates({"SpotA", "SpotB"}, true, false), {{"waitTime", 1},
                                                           {"needsToShowClockAnimation", false},
                                                           {"animateWhenJustDragIsTrue", false},
                                                           {"itemAnimatedWhenOverItem", true},
                                                           {"animationName", "ItemWorking"},
                                                           {"fadeout", true},
                                                           {"hideTargetGraphics", true}}))};
    HoldLevel s(w, plan);
    s.Start();
    HoldItemOverItem* dryer = s.Hold("Dryer");
    // The name is read from targetItems instead of assumed to be SpotB, so index 1 of itemsDone
    // surely belongs to the spot that is touched. Using the second entry also exposes code that
    // falls back to index 0.
    const std::string reached = dryer->targetItems.at(1)->name;
    const std::string other = dryer->targetItems.at(0)->name;

    s.Grab("Dryer");
    s.DragTo(reached);
    EXPECT_TRUE(dryer->alreadyWaiting);
    // Twenty frames are about a third of a second, long enough to leave the spot but well short of
    // the one-second wait, which is therefore still running when activeGameobject is cleared.
    s.Release(20);
    ASSERT_FALSE(dryer->activeGameobject);

    w.Seconds(1);
    // Comparing the whole vector catches a wrong target being finished as well as the right one
    // being missed.
    EXPECT_EQ(dryer->itemsDone, (std::vector<bool>{false, true}));
    EXPECT_FALSE(dryer->alreadyWaiting);
    EXPECT_FALSE(s.Spot(reached)->enabled());
    EXPECT_TRUE(s.Spot(other)->enabled());
    EXPECT_FALSE(s.Find(RoomPath(reached) + "/AnimationHolder")->activeSelf());
    EXPECT_TRUE(s.Find(RoomPath(other) + "/AnimationHolder")->activeSelf());
    EXPECT_TRUE(s.Drag("Dryer")->enabled()); // movement given back
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

// Follows a popup from opening to choice while the tool is already home: the picture, the timed
// work and the hiding must all land on the wound that opened it.
TEST_F(HoldFaults, APopupChoiceAfterTheToolWentHomeUsesTheTargetThePopupWasOpenedFor) {
    LevelPlan plan;
    plan.targets = {Target("WoundA", -150, 150, "TargetSprite"),
                    Target("WoundB", 150, 150, "TargetSprite")};
    plan.popups = {Popup("Plasters")};
    plan.tools = {Tool("PlasterBox", "ToolPopup",
                       With(Candidates({"WoundA", "WoundB"}, false, false),
                            {{"itemPopup", "Canvas/PopUps/Plasters"},
                             {"justOpensPopup", true},
                             {"itemAnimatedWhenOverItem", true},
                             {"animationName", "ItemWorking"},
                             {"hideTargetGraphics", true}}))};
    HoldLevel s(w, plan);
    s.Start();
    HoldItemOverItem* box = s.Hold("PlasterBox");
    const std::string reached = box->targetItems.at(1)->name;
    const std::string other = box->targetItems.at(0)->name;

    s.Grab("PlasterBox");
    s.DragTo(reached);
    ASSERT_TRUE(s.Find("Canvas/PopUps/Plasters")->activeSelf());
    w.Frames(20); // the box glides home and leaves the wound
    ASSERT_FALSE(box->activeGameobject);
    // ReachedTarget() must still give the wound although activeGameobject is empty. The assertion
    // stops the test before the next line would dereference null.
    ASSERT_NE(box->ReachedTarget(), nullptr);
    EXPECT_EQ(box->ReachedTarget()->name, reached);

    // What a popup choice does: hand over its picture, then time the work.
    box->spriteThatNeedsToBeSet = wl::Sprite{"plaster_on_1"};
    // The sprite has to be assigned before this call, which puts it on the Picture of the reached
    // wound.
    box->SetSpriteForImageHolderAndPlayAnimation();
    box->WaitForItemToFinishWorking(0.5f);
    EXPECT_TRUE(w.Logged(reached));
    const auto picture = [&](const std::string& wound) {
        return s.Find(RoomPath(wound) + "/AnimationHolder/Picture")->GetComponent<wl::Image>();
    };
    // The pictures are compared before the half second is up, while the reached wound's
    // AnimationHolder has not yet been hidden.
    EXPECT_EQ(picture(reached)->sprite.name, "plaster_on_1");
    EXPECT_TRUE(picture(other)->sprite.empty());
    // 0.6 s outlasts the 0.5 s of work, so the reached wound's graphics are now hidden and the
    // other's remain.
    w.Seconds(0.6);
    EXPECT_FALSE(s.Find(RoomPath(reached) + "/AnimationHolder")->activeSelf());
    EXPECT_TRUE(s.Find(RoomPath(other) + "/AnimationHolder")->activeSelf());
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

// Tries the same drag twice, first with another popup in the way and then with it closed. The
// second half shows that the refusal left the box usable and that the lock does come when the
// popup opens.
TEST_F(HoldFaults, ARefusedPopupLeavesTheToolsMovableAndTheTargetUnfinished) {
    LevelPlan plan;
    plan.targets = {Target("Wound", 0, 150), Target("Dirt", 300, -300)};
    plan.popups = {Popup("Plasters"), Popup("Message")};
    // The box does not set justOpensPopup, so a popup that opens would finish its target at once;
    // an unfinished target is thus a sign of the refusal. Sponge is there as the neighbour whose
    // movement a lock would switch off.
    plan.tools = {
        Tool("PlasterBox", "ToolPopup",
             With(Candidates({"Wound"}, false, false), {{"itemPopup", "Canvas/PopUps/Plasters"},
                                                        {"needSpriteSetAndAnimationPlay", false}})),
        Tool("Sponge", "ToolHold", Candidates({"Dirt"}))};
    HoldLevel s(w, plan);
    s.Start();
    HoldItemOverItem* box = s.Hold("PlasterBox");
    s.Menu()->ShowPopUpMenu(s.Find("Canvas/PopUps/Message")); // one popup at a time

    s.Grab("PlasterBox");
    s.DragTo("Wound");
    EXPECT_FALSE(s.Find("Canvas/PopUps/Plasters")->activeSelf());
    EXPECT_FALSE(box->itemsDone[0]);
    EXPECT_FALSE(s.Drag("PlasterBox")->isHoldingItem); // sent home
    EXPECT_FALSE(s.Find("Canvas/TutorialPanel")->activeSelf());
    EXPECT_TRUE(s.Find("Canvas/Buttons")->activeSelf());
    // The lock of a popup tool falls a moment after contact, 0.05 s for a tool like this one.
    // Checking straight away would pass even with a lock still pending.
    w.Seconds(0.5);
    EXPECT_TRUE(s.Drag("Sponge")->enabled());
    EXPECT_TRUE(s.Drag("PlasterBox")->enabled());
    EXPECT_EQ(s.Completed(), 0);
    EXPECT_NE(s.MarkState("PlasterBox"), "ItemDoneAnimation");
    // Other warnings may be logged too, so one line naming the refused popup is enough.
    bool warned = false;
    for (const auto& line : w.Lines(wl::LogLevel::Warning))
        warned = warned || line.find("did not open 'Canvas/PopUps/Plasters'") != std::string::npos;
    EXPECT_TRUE(warned);
    s.Release(60);

    // Once the other popup has closed, the box opens its popup and locks the row.
    s.Menu()->ClosePopUpMenu(s.Find("Canvas/PopUps/Message"));
    w.Seconds(1.3);
    s.Grab("PlasterBox");
    s.DragTo("Wound");
    EXPECT_TRUE(s.Find("Canvas/PopUps/Plasters")->activeSelf());
    EXPECT_TRUE(box->itemsDone[0]);
    // 0.1 s is past the 0.05 s delay of the lock, so Sponge is frozen by now.
    w.Seconds(0.1);
    EXPECT_FALSE(s.Drag("Sponge")->enabled());
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

// opensAppropriatePanel picks the popup by the target's index, and popupItems is empty, so
// reaching target 0 asks for an entry that does not exist.
TEST_F(HoldFaults, AMissingPopupEndsTheStepWithOneErrorNamingTheTool) {
    LevelPlan plan;
    plan.targets = {Target("Wound", 0, 150)};
    plan.tools = {Tool("PlasterBox", "ToolPopup",
                       With(Candidates({"Wound"}, false, false),
                            {{"opensAppropriatePanel", true}, {"popupItems", json::array()}}))};
    HoldLevel s(w, plan);
    s.Start();
    s.Grab("PlasterBox");
    s.DragTo("Wound");
    const auto errors = w.Errors();
    // Exactly one error is required, and the assertion also guards the errors[0] reads that
    // follow.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("HoldItemOverItem on 'Canvas/Room/Tools/PlasterBox'"),
              std::string::npos);
    EXPECT_NE(errors[0].find("popupItems: index 0"), std::string::npos);
    // The effects before it happened (the box was sent home); nothing is locked.
    EXPECT_FALSE(s.Drag("PlasterBox")->isHoldingItem);
    // Waits beyond the lock delay, so a lock started before the error would show as a disabled
    // drag.
    w.Seconds(0.5);
    EXPECT_TRUE(s.Drag("PlasterBox")->enabled());
}

} // namespace

// The dressing item: touching the patient's dressing place dresses the
// patient once the last two tools are finished, and otherwise makes the
// unfinished ones blink; leaving the place returns both to rest.
#include "CaseName.h"
#include "TapTestScene.h"

#include "game/tools/DressingItem.h"
#include "game/tools/HoldItemOverItem.h"

#include <gtest/gtest.h>

using namespace wardlark;
using namespace wardlark::test;

namespace {

// The stage supplies the level and a tap tool; the fixture adds a patient, a hold tool, a dressing
// place and the dressing item. Tests set the two tools' done lists and then move the item on and
// off the place.
class Dressing : public ::testing::Test {
protected:
    Dressing() : s(w) {
        // The patient copy under the level's character holder: holder/copy/body.
        wl::GameObject* holder = w.Object("CharacterHolder");
        wl::GameObject* copy = w.Object("Patient0(Clone)", holder);
        patient = AddStates(w.Object("Body", copy), {"CharacterIdle", "CharacterClothes"});
        // Must be set before the constructor's last line runs a frame, because the dressing item
        // looks up the patient's animator on its first frame.
        s.level->characterHolder = holder;

        // A hold tool and the stage's tap tool are the last two tools.
        sponge = w.Object("Sponge", s.row);
        hold = sponge->AddComponent<HoldItemOverItem>();
        hold->anim = AddStates(sponge, {"SpongeIdle", "ItemBlinking"});
        s.LayOut();

        // The name matters: the dressing item reacts to a zone called "DressingPlace" and ignores
        // the same box under another name.
        place = w.Object("DressingPlace");
        place->transform().localPosition = {0, 20, 0};
        AddBox(place, {10, 10});
        tool = w.Object("DressingItem");
        // Starts 60 units below the place, too far for the two boxes to touch, so the first frame
        // causes no entry.
        tool->transform().localPosition = {0, -40, 0};
        AddBox(tool, {6, 6});
        dressing = tool->AddComponent<DressingItem>();
        // One hold tool and one tap tool, so both ways of asking whether a tool is finished are
        // used.
        dressing->lastTwoItems = {sponge, s.tool};
        w.Frames(1);
    }

    // Writes one-entry done lists directly, so the tests need not play either tool to its end.
    void Finish(bool spongeDone, bool tapDone) {
        hold->itemsDone = {spongeDone};
        s.tap->itemsDone = {tapDone};
    }
    // Puts the item on the centre of the place in one jump, then runs three frames so the contact
    // and the animations it starts can take effect before a test looks at them.
    void Touch() {
        tool->transform().localPosition = {0, 20, 0};
        w.Frames(3);
    }
    void Leave() {
        tool->transform().localPosition = {0, -40, 0};
        w.Frames(3);
    }

    wl::test::TestWorld w;
    TapStage s;
    wl::Animator* patient = nullptr;
    wl::GameObject* sponge = nullptr;
    HoldItemOverItem* hold = nullptr;
    wl::GameObject* place = nullptr;
    wl::GameObject* tool = nullptr;
    DressingItem* dressing = nullptr;
};

// Nothing in the fixture assigns characterAnimator, so a match proves it was found through the
// level's character holder.
TEST_F(Dressing, TakesThePatientsControllerOnItsFirstFrame) {
    EXPECT_EQ(dressing->characterAnimator.get(), patient);
    EXPECT_FALSE(dressing->alreadyDressed);
}

struct MissingCase : wl::test::NamedCase {
    bool spongeDone, tapDone;
};

class DressingTooEarly : public Dressing, public ::testing::WithParamInterface<MissingCase> {};

// Blinking is decided for each tool separately. With TapNotDone the sponge stays at SpongeIdle
// while the tap tool goes to ItemBlinking; leaving brings both to their idle state, including one
// that never blinked.
TEST_P(DressingTooEarly, OnlyTheUnfinishedToolsBlinkAndLeavingRestsBoth) {
    Finish(GetParam().spongeDone, GetParam().tapDone);
    Touch();
    EXPECT_FALSE(dressing->alreadyDressed);
    EXPECT_FALSE(LevelManager::allItemsDone);
    EXPECT_EQ(StateOf(patient), "CharacterIdle");
    EXPECT_EQ(StateOf(hold->anim.get()), GetParam().spongeDone ? "SpongeIdle" : "ItemBlinking");
    EXPECT_EQ(StateOf(s.anim), GetParam().tapDone ? "StethoscopeIdle" : "ItemBlinking");

    Leave();
    EXPECT_EQ(StateOf(hold->anim.get()), "SpongeIdle");
    EXPECT_EQ(StateOf(s.anim), "StethoscopeIdle");
}

// The fourth combination, both finished, is left out because it dresses the patient and has its
// own test.
INSTANTIATE_TEST_SUITE_P(Missing, DressingTooEarly,
                         ::testing::Values(MissingCase{"TapNotDone", true, false},
                                           MissingCase{"SpongeNotDone", false, true},
                                           MissingCase{"NeitherDone", false, false}),
                         wl::test::CaseName{});

TEST_F(Dressing, WithBothToolsFinishedThePatientIsDressedOnce) {
    Finish(true, true);
    Touch();
    EXPECT_TRUE(dressing->alreadyDressed);
    EXPECT_TRUE(LevelManager::allItemsDone);
    EXPECT_EQ(StateOf(patient), "CharacterClothes");
    EXPECT_EQ(StateOf(hold->anim.get()), "SpongeIdle");
    EXPECT_EQ(StateOf(s.anim), "StethoscopeIdle");

    // A second touch changes nothing visible.
    Leave();
    // The patient is put back to idle by hand, so that playing the dressing animation a second
    // time would show as CharacterClothes.
    patient->Play("CharacterIdle");
    Touch();
    EXPECT_EQ(StateOf(patient), "CharacterIdle");
    EXPECT_EQ(StateOf(hold->anim.get()), "SpongeIdle");
    EXPECT_EQ(StateOf(s.anim), "StethoscopeIdle");
    // front() would be invalid on an empty list, but the message is only evaluated when the check
    // fails, and then the list has at least one entry.
    EXPECT_TRUE(w.Errors().empty()) << w.Errors().front();
}

// Both outcomes are tried on the renamed place: unfinished tools must not blink, and finished ones
// must not lead to dressing. The item leaves in between so that the second touch is a new entry.
TEST_F(Dressing, OtherZonesAreIgnored) {
    Finish(false, false);
    place->name = "Somewhere";
    Touch();
    Leave();
    EXPECT_EQ(StateOf(hold->anim.get()), "SpongeIdle");
    EXPECT_EQ(StateOf(s.anim), "StethoscopeIdle");
    Finish(true, true);
    Touch();
    EXPECT_FALSE(dressing->alreadyDressed);
}

// Calls the check directly, without a level or any frames. Anything that cannot report itself
// unfinished must not block the dressing, and a single false entry makes a tool unfinished.
TEST(DressingItems, AToolOfNeitherKindOrAnEmptySlotCountsAsFinished) {
    wl::test::TestWorld w;
    auto* dressing = w.Object("DressingItem")->AddComponent<DressingItem>();
    wl::GameObject* plain = w.Object("Plain");
    wl::GameObject* tap = w.Object("Tap");
    auto* tapping = tap->AddComponent<TapingItem>();
    dressing->lastTwoItems = {plain, nullptr};
    EXPECT_TRUE(dressing->CheckIfLastTwoItemsAreFinished());
    dressing->lastTwoItems = {plain, tap};
    tapping->itemsDone = {true, false};
    EXPECT_FALSE(dressing->CheckIfLastTwoItemsAreFinished());
    tapping->itemsDone = {true, true};
    EXPECT_TRUE(dressing->CheckIfLastTwoItemsAreFinished());
    // An object with both components is judged by its hold component.
    auto* hold = tap->AddComponent<HoldItemOverItem>();
    // The tap list is still all true, so a false result here can only come from the hold
    // component.
    hold->itemsDone = {false};
    EXPECT_FALSE(dressing->CheckIfLastTwoItemsAreFinished());
}

} // namespace

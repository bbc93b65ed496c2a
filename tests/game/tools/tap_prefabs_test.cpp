// The prefabs of the tap tool, its done mark, the pump, the dressing tool, the
// potion click tool, the popups, the throat zone and the X-ray frame: each
// loads without a mistake, is wired the way its code expects, and has every
// animation state that code plays.
#include "TapTestScene.h"

#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "game/tools/BloodPressureGenerator.h"
#include "game/tools/ClickItem.h"
#include "game/tools/DressingItem.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/PopupItem.h"
#include "game/tools/Rendgen.h"
#include "game/tools/ThroatObject.h"

#include <gtest/gtest.h>

using namespace wardlark;
using namespace wardlark::test;

namespace {

// Fixture for prefab tests. googletest makes a new fixture for each test, so the world `w` starts
// fresh and what one test builds can't be found by another. Build puts a prefab in that world, and
// the tests then inspect components, children and animator states on the object it returns.
class Prefabs : public ::testing::Test {
protected:
    // Each load issue becomes a non-fatal failure, so one run lists them all, and the root is
    // returned even then. Callers assert that it is not null before they use it.
    wl::GameObject* Build(const std::string& name) {
        std::vector<wl::LoadIssue> issues;
        wl::GameObject* root = wl::SceneLoader(w.world()).BuildPrefab(name, nullptr, issues);
        for (const wl::LoadIssue& issue : issues)
            ADD_FAILURE() << issue.ToString();
        return root;
    }
    // Turns a path below `o` into an object, or null when Find has no match, so that a missing
    // child can be reported by an expectation.
    static wl::GameObject* Child(wl::GameObject* o, const std::string& path) {
        wl::Transform* t = o->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    // The tap tool's own contract: its states, its second child, hint and looks.
    static void ExpectTapToolWiring(wl::GameObject* tool) {
        auto* tap = tool->GetComponent<TapingItem>();
        // The ASSERT macros return from the function they stand in, which is why this helper is
        // void. They leave the helper only; the calling test carries on after it.
        ASSERT_NE(tap, nullptr);
        ASSERT_NE(tool->GetComponent<ItemDragScript>(), nullptr);
        ASSERT_NE(tool->GetComponent<wl::BoxZone>(), nullptr);
        wl::Animator* anim = tap->anim.get();
        ASSERT_NE(anim, nullptr);
        // Two of the state names are built from the root object's name: a tool named "Stethoscope"
        // needs "StethoscopeTapingFinal" and "StethoscopeIdle". Renaming the root of a prefab
        // therefore means renaming those states too.
        for (const std::string& state : {tap->animationName, tool->name + "TapingFinal",
                                         tool->name + "Idle", std::string("ItemBlinking")})
            EXPECT_TRUE(anim->HasState(state)) << tool->name << " lacks " << state;
        // The index counts from 0, so this is the second child. The order of the children in the
        // prefab matters here, not their names.
        EXPECT_NE(tool->transform().GetChild(1), nullptr);
        // The holder has to be set before it is read on the next line, and it must load switched
        // off so that it does not show before the tool is on a target.
        ASSERT_TRUE(tap->tappingAnimationHolder);
        EXPECT_FALSE(tap->tappingAnimationHolder->activeSelf());
        EXPECT_TRUE(tap->itemAnimatedWhenOverItem);
        // The final state is played on the last tap needed, so there has to be at least one.
        EXPECT_GE(tap->tapsNeeded, 1);
        // Swapping looks needs both holders, the active and the inactive one, so all three are
        // checked together.
        ASSERT_TRUE(tap->swapItemGraphics);
        EXPECT_TRUE(tap->activeItemGraphicsHolder);
        EXPECT_TRUE(tap->inactiveItemGraphicsHoler);
    }

    wl::test::TestWorld w;
};

TEST_F(Prefabs, EachFileChecksWithoutAMistake) {
    // CheckPrefab is static and takes only a name, so nothing is placed in the fixture's world.
    // The list is kept by hand: a prefab that is not named here is not checked.
    for (const char* name :
         {"TapTool", "TapDoneMark", "PumpTool", "DressingTool", "ClickPotionTool", "PopupChoice",
          "PopupPlasters", "PopupHammers", "PopupThermometers", "ThroatZone", "XRayFrame"})
        for (const wl::LoadIssue& issue : wl::SceneLoader::CheckPrefab(name))
            ADD_FAILURE() << issue.ToString();
}

TEST_F(Prefabs, TheTapToolAndItsDoneMark) {
    wl::GameObject* tool = Build("TapTool");
    ASSERT_NE(tool, nullptr);
    ExpectTapToolWiring(tool);
    EXPECT_NE(Child(tool, "TapHint")->GetComponent<wl::Animator>(), nullptr);

    wl::GameObject* mark = Build("TapDoneMark");
    ASSERT_NE(mark, nullptr);
    auto* animator = mark->GetComponent<wl::Animator>();
    EXPECT_TRUE(animator->HasState("ItemNotDone"));
    // The tapping tests read this state off the mark once the last target is finished.
    EXPECT_TRUE(animator->HasState("ItemDoneAnimation"));
}

TEST_F(Prefabs, ThePumpCarriesItsGaugeAndDisplay) {
    wl::GameObject* pump = Build("PumpTool");
    ASSERT_NE(pump, nullptr);
    ExpectTapToolWiring(pump);
    auto* gauge = pump->GetComponent<BloodPressureGenerator>();
    ASSERT_NE(gauge, nullptr);
    // Asserted, not merely expected, because the text is dereferenced further down.
    ASSERT_TRUE(gauge->bloodPressureText);
    EXPECT_EQ(pump->GetComponent<TapingItem>()->itemSound, "PressurePumpSound");
    // The display is inside the child shown when the pump arrives on the arm.
    EXPECT_TRUE(gauge->bloodPressureText->gameObject().transform().IsChildOf(
        pump->transform().GetChild(1)));
    EXPECT_EQ(pump->transform().GetChild(1)->gameObject().name, "OnTarget");
}

TEST_F(Prefabs, TheDressingToolIsTheObjectTheLevelLooksFor) {
    wl::GameObject* dressing = Build("DressingTool");
    ASSERT_NE(dressing, nullptr);
    // The root's name differs from the prefab's: loading "DressingTool" must give an object named
    // "DressingItem".
    EXPECT_EQ(dressing->name, "DressingItem");
    auto* item = dressing->GetComponent<DressingItem>();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->itemImageHolder);
    auto* hold = dressing->GetComponent<HoldItemOverItem>();
    ASSERT_NE(hold, nullptr);
    ASSERT_TRUE(hold->anim);
    EXPECT_TRUE(hold->anim->HasState("DressingItemIdle"));
    EXPECT_TRUE(hold->anim->HasState("ItemBlinking"));
}

TEST_F(Prefabs, ThePotionToolHasBothLooksWithTheStatesPlayedOnThem) {
    wl::GameObject* potion = Build("ClickPotionTool");
    ASSERT_NE(potion, nullptr);
    auto* click = potion->GetComponent<ClickItem>();
    ASSERT_NE(click, nullptr);
    ASSERT_TRUE(click->actualItemGraphics);
    ASSERT_TRUE(click->miniGameNotPlayedGraphics);
    auto* hold = potion->GetComponent<HoldItemOverItem>();
    ASSERT_NE(hold, nullptr);
    // The hold tool has to animate the look shown before the mini game is played, so its animator
    // must be the very one on that object. The comparison is by pointer; an equal animator
    // elsewhere would fail.
    EXPECT_EQ(hold->anim.get(), click->miniGameNotPlayedGraphics->GetComponent<wl::Animator>());
    for (wl::GameObject* look :
         {click->actualItemGraphics.get(), click->miniGameNotPlayedGraphics.get()}) {
        auto* animator = look->GetComponent<wl::Animator>();
        ASSERT_NE(animator, nullptr) << look->name;
        // The state name comes from the tool's root, not from the look that carries the animator,
        // so both looks need the same pair of states.
        EXPECT_TRUE(animator->HasState(potion->name + "Idle"));
        EXPECT_TRUE(animator->HasState("ItemBlinking"));
    }
}

TEST_F(Prefabs, EachPopupHoldsThreeChoicesThatCloseIt) {
    for (const char* name : {"PopupPlasters", "PopupHammers", "PopupThermometers"}) {
        wl::GameObject* popup = Build(name);
        ASSERT_NE(popup, nullptr);
        // A popup loads switched off.
        EXPECT_FALSE(popup->activeSelf());
        EXPECT_NE(popup->GetComponent<Menu>(), nullptr);
        std::vector<PopupItem*> items;
        // The popup is opened before its choices are gathered and one of them is clicked.
        popup->SetActive(true);
        // FindAll searches the whole world, so the items are narrowed down to those below this
        // popup.
        for (PopupItem* item : w->FindAll<PopupItem>())
            if (item->gameObject().transform().IsChildOf(&popup->transform()))
                items.push_back(item);
        // Fatal, since front() is called on this list below and needs at least one item.
        ASSERT_EQ(items.size(), 3u) << name;
        for (PopupItem* item : items) {
            EXPECT_EQ(item->popup.get(), popup);
            EXPECT_FALSE(item->popupItemSprite.empty());
            // The flag and the time have to agree: a wait of 0 goes with false, a wait above 0
            // with true. Changing one in a prefab means changing the other.
            EXPECT_EQ(item->needsWaitTime, item->timeWait > 0);
        }
        // The button calls its choice (with no tool set, the choice logs that).
        w.ClearLog();
        // The log was cleared just before, so the message expected next must come from this click
        // and not from loading.
        items.front()->GetComponent<wl::Button>()->Click();
        EXPECT_TRUE(w.ErrorContains("itemForThisPopup is not a hold tool"));
        // Destruction takes effect at the end of a frame, so one frame is run before the next
        // popup is built.
        w->Destroy(popup);
        w.Frames(1);
    }
}

TEST_F(Prefabs, TheThroatZoneStartsWithItsInnerZoneOff) {
    wl::GameObject* throat = Build("ThroatZone");
    ASSERT_NE(throat, nullptr);
    EXPECT_NE(throat->GetComponent<ThroatObject>(), nullptr);
    EXPECT_NE(throat->GetComponent<wl::BoxZone>(), nullptr);
    // The inner zone is looked up by position: it must sit on the first child.
    wl::GameObject* spot = &throat->transform().GetChild(0)->gameObject();
    auto* zone = spot->GetComponent<wl::BoxZone>();
    ASSERT_NE(zone, nullptr);
    // The zone has to start off, because ThroatObject turns it on only when the blackness layer
    // arrives.
    EXPECT_FALSE(zone->enabled());
    EXPECT_NE(Child(spot, "AnimationHolder"), nullptr);
    EXPECT_NE(Child(spot, "ParticleHolder"), nullptr);
}

TEST_F(Prefabs, TheXRayFrameLooksThroughItsOwnBonesPicture) {
    wl::GameObject* frame = Build("XRayFrame");
    ASSERT_NE(frame, nullptr);
    auto* viewer = frame->GetComponent<Rendgen>();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(viewer->bonesImage);
    // The picture must be a direct child of the frame. The viewer keeps it still by setting its
    // local position against the frame's own movement, and that offset is measured from the frame.
    EXPECT_EQ(viewer->bonesImage->transform().parent(), &frame->transform());
    EXPECT_NE(frame->GetComponent<wl::BoxZone>(), nullptr);
}

} // namespace

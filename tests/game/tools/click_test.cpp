// The potion tool as a click item: a button for its mini-game from the start,
// deaf to presses while another tool locks movement, never dragged before the
// mini-game is done, and an ordinary hold tool afterwards.
#include "TapTestScene.h"

#include "game/tools/ClickItem.h"
#include "game/tools/HoldItemOverItem.h"

#include <gtest/gtest.h>

using namespace wardlark;
using namespace wardlark::test;

namespace {

class Click : public ::testing::Test {
protected:
    Click() : s(w) {
        potion = w.Object("MagicPotion", s.row);
        potion->transform().localPosition = kHome;
        potionDrag = potion->AddComponent<ItemDragScript>();
        potionDrag->draggingSpeed = 12;
        AddBox(potion, {6, 6});
        hold = potion->AddComponent<HoldItemOverItem>();
        hold->itemsDone = {false};
        notPlayed = w.Object("NotPlayed", potion);
        hold->anim = AddStates(notPlayed, {"MagicPotionIdle", "ItemBlinking"});
        actual = w.Object("Actual", potion);
        actualAnim = AddStates(actual, {"MagicPotionIdle", "ItemBlinking"});
        click = potion->AddComponent<ClickItem>();
        click->actualItemGraphics = actual;
        click->miniGameNotPlayedGraphics = notPlayed;

        panel = w.Object("MagicPotionPanel", s.canvas);
        AddController(panel, "PopupPanel");
        panel->AddComponent<Menu>();
        panel->SetActive(false);
        click->miniGamePanel = panel;

        s.LayOut();
        potionDrag->ItemDragAwake();
        w.Frames(1);
    }

    void Press() {
        s.Down(kHome);
        w.Frames(1);
        s.Up(kHome);
        w.Frames(1);
    }
    bool PanelOpen() const { return panel->activeSelf() && s.menus->popupOpened; }
    void ClosePanel() {
        s.menus->ClosePopUpMenu(panel);
        w.Seconds(1.3);
        ASSERT_FALSE(panel->activeSelf());
    }
    // Presses the potion, drags the pointer well away, and says whether it followed.
    bool FollowsADrag() {
        s.Down(kHome);
        w.Frames(1);
        s.Move({35, 10, 0});
        w.Frames(40);
        const bool moved = glm::length(potion->transform().position() - kHome) > 1;
        s.Up({35, 10, 0});
        w.Frames(1);
        return moved;
    }

    static constexpr wl::Vec3 kHome{35, -50, 0};
    wl::test::TestWorld w;
    TapStage s;
    wl::GameObject* potion = nullptr;
    ItemDragScript* potionDrag = nullptr;
    HoldItemOverItem* hold = nullptr;
    wl::GameObject* notPlayed = nullptr;
    wl::GameObject* actual = nullptr;
    wl::Animator* actualAnim = nullptr;
    ClickItem* click = nullptr;
    wl::GameObject* panel = nullptr;
};

TEST_F(Click, OnItsFirstFrameItShowsTheUnplayedLookAndSwitchesTheHoldToolOff) {
    EXPECT_FALSE(actual->activeSelf());
    EXPECT_TRUE(notPlayed->activeSelf());
    EXPECT_FALSE(hold->enabled());
    EXPECT_TRUE(potionDrag->enabled()); // movement is not locked by the click item itself
}

TEST_F(Click, APressOpensTheMiniGameFromTheStart) {
    Press();
    EXPECT_TRUE(PanelOpen());
    EXPECT_FALSE(potionDrag->isHoldingItem);
    EXPECT_FALSE(hold->enabled());
    // Closing the panel unplayed leaves the button usable.
    ClosePanel();
    Press();
    EXPECT_TRUE(PanelOpen());
}

TEST_F(Click, ItIsNeverDraggedBeforeItsMiniGameIsDone) {
    EXPECT_FALSE(FollowsADrag());
    ClosePanel();
    // Movement given back by another tool makes no difference.
    s.tap->EnableMovementForAllItems();
    EXPECT_TRUE(potionDrag->enabled());
    EXPECT_FALSE(FollowsADrag());
    EXPECT_TRUE(glm::length(potion->transform().position() - kHome) < 1e-3f);
}

TEST_F(Click, PressesAreIgnoredWhileAnotherToolLocksMovement) {
    s.tap->tapsNeeded = 1;
    s.DragOnto(s.tap->targetItems.at(0).get());
    ASSERT_TRUE(s.tap->readyForTapping);
    w.Frames(2);
    ASSERT_FALSE(potionDrag->enabled()); // the tap tool's movement lock
    Press();
    EXPECT_FALSE(panel->activeSelf());

    s.TapTimes(1); // the tap tool finishes and gives movement back
    ASSERT_TRUE(potionDrag->enabled());
    Press();
    EXPECT_TRUE(PanelOpen());
}

TEST_F(Click, TheCompletedMiniGameMakesItAnOrdinaryHoldTool) {
    Press();
    ASSERT_TRUE(PanelOpen());
    ASSERT_TRUE(click->Invoke("SwapGraphicsWhenMiniGameIsCompleted"));
    EXPECT_TRUE(click->miniGameCompleted);
    EXPECT_TRUE(actual->activeSelf());
    EXPECT_FALSE(notPlayed->activeSelf());
    EXPECT_TRUE(potionDrag->enabled());
    EXPECT_EQ(potionDrag->draggingSpeed, 12);
    EXPECT_TRUE(hold->enabled());
    EXPECT_FALSE(click->enabled());
    EXPECT_EQ(hold->anim.get(), actualAnim);

    ClosePanel();
    EXPECT_TRUE(FollowsADrag());
    EXPECT_FALSE(panel->activeSelf()); // the press no longer opens the mini-game
}

TEST(ClickItemAlone, APressWithoutALevelIsLogged) {
    wl::test::TestWorld w;
    LevelManager::ResetStatics();
    wl::GameObject* potion = w.Object("MagicPotion");
    potion->AddComponent<ItemDragScript>();
    AddBox(potion, {6, 6});
    potion->AddComponent<ClickItem>();
    w.Frames(1);
    wl::Input::Push(w.world(), {wl::InputEventType::PointerDown, ScreenOf({0, 0, 0})});
    w.Frames(1);
    EXPECT_TRUE(w.ErrorContains("the level has no menu manager to open the mini-game"));
}

} // namespace

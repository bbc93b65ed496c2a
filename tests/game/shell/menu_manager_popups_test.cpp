// The popup rule, the message popup, menus and the back key over popups.
#include "ShellFixture.h"

using namespace wardlark;
using wardlark::test::BuildCanvas;
using wardlark::test::ShellCanvas;

namespace {

// Exercises the menu manager on a canvas built by BuildCanvas: one popup at a time, the message
// popup's texts, swapping menus and what the back key does. Two flags carry the popup rule.
// popupOpened goes up when a popup is shown and popupFullyOpened follows 1.2 s later; both stay up
// through the closing time and drop together when it ends. Most tests run one frame first so that
// the manager can start, then step just short of and just past these times. Inside the scene named
// Level, VideoNotAvailable may lie over a tool panel, which changes what closing and the back key
// do.
class PopUps : public ::testing::Test {
protected:
    void SetUp() override { test::ResetShellStatics(); }
    wl::test::TestWorld w;
};

// Compares both flags at once, since the pair tells the stage: true and false while opening, true
// and true from fully opened to the end of closing, false and false when a new popup may be shown.
bool Flags(const MenuManager& m, bool opened, bool fullyOpened) {
    return m.popupOpened == opened && m.popupFullyOpened == fullyOpened;
}

} // namespace

TEST_F(PopUps, OnePopupAtATimeUntilThePreviousHasClosed) {
    ShellCanvas c = BuildCanvas(w);
    w.Frames(1);
    MenuManager& m = *c.manager;
    wl::GameObject* rate = c.PopUp("PopUpRate");
    wl::GameObject* message = c.PopUp("PopUpMessage");

    m.ShowPopUpMenu(rate);
    EXPECT_TRUE(rate->activeSelf());
    EXPECT_TRUE(c.MenuOf("PopUpRate")->IsOpen());
    EXPECT_EQ(m.CurrentPopUpMenu(), c.MenuOf("PopUpRate"));
    EXPECT_TRUE(Flags(m, true, false));
    w.Seconds(1.0);
    EXPECT_TRUE(Flags(m, true, false)) << "fully opened only after 1.2 s";
    w.Seconds(0.3);
    EXPECT_TRUE(Flags(m, true, true));

    m.ShowPopUpMenu(message); // refused while open
    EXPECT_FALSE(message->activeSelf());

    m.ClosePopUpMenu(rate);
    EXPECT_TRUE(w.Logged("ClosePopUpMenu"));
    EXPECT_FALSE(c.MenuOf("PopUpRate")->IsOpen()) << "the closing animation starts at once";
    // The panel has to stay active while it closes, or its animation would be cut off; it is
    // switched off when the 1.2 s are over.
    EXPECT_TRUE(rate->activeSelf());
    w.Seconds(1.0);
    m.ShowPopUpMenu(message); // refused during the 1.2 s close
    EXPECT_FALSE(message->activeSelf());
    // The flags still say fully opened during the close, and this is what keeps the next popup
    // out.
    EXPECT_TRUE(Flags(m, true, true));
    w.Seconds(0.3);
    EXPECT_FALSE(rate->activeSelf());
    EXPECT_TRUE(Flags(m, false, false));

    m.ShowPopUpMenu(message);
    EXPECT_TRUE(message->activeSelf());
    EXPECT_EQ(m.CurrentPopUpMenu(), c.MenuOf("PopUpMessage"));
}

TEST_F(PopUps, NailPanelFreesTheFlagsAfterAFifthOfASecond) {
    ShellCanvas c = BuildCanvas(w);
    w.Frames(1);
    MenuManager& m = *c.manager;
    wl::GameObject* nail = c.PopUp("NailPanelLeft");
    m.ShowPopUpMenu(nail);
    w.Seconds(1.5);
    // This panel closes in 0.2 s instead of 1.2 s. The checks at 0.1 s and 0.25 s lie on either
    // side of that.
    m.ClosePopUpMenu(nail);
    w.Seconds(0.1);
    EXPECT_TRUE(Flags(m, true, true));
    EXPECT_TRUE(nail->activeSelf());
    w.Seconds(0.15);
    EXPECT_TRUE(Flags(m, false, false));
    EXPECT_FALSE(nail->activeSelf());
}

TEST_F(PopUps, FullyOpenedWaitOnlyChecksThatSomePopupIsOpen) {
    ShellCanvas c = BuildCanvas(w);
    w.Frames(1);
    MenuManager& m = *c.manager;
    // A nail panel closed at once frees the flags at 0.2 s; a second popup opened
    // at 0.5 s is marked fully opened by the first one's wait at 1.2 s.
    m.ShowPopUpMenu(c.PopUp("NailPanelLeft"));
    m.ClosePopUpMenu(c.PopUp("NailPanelLeft"));
    w.Seconds(0.5);
    m.ShowPopUpMenu(c.PopUp("PopUpMessage"));
    EXPECT_TRUE(Flags(m, true, false));
    // Now 1.3 s after the start. The message popup has been open for only 0.8 s, and its own wait
    // would end at 1.7 s, so the flag can only come from the first wait.
    w.Seconds(0.8);
    EXPECT_TRUE(Flags(m, true, true));
}

TEST_F(PopUps, InterstitialIsRequestedOnEveryClose) {
    AdsManager* ads = test::AddAdsManager(w);
    ShellCanvas c = BuildCanvas(w);
    w.Frames(1);
    // Neither popup was opened before, so the request depends on the call to close and not on a
    // popup being on screen.
    c.manager->ClosePopUpMenu(c.PopUp("PopUpRate"));
    c.manager->ClosePopUpMenu(c.PopUp("PopUpMessage"));
    EXPECT_EQ(ads->interstitialRequests, 2);
}

TEST_F(PopUps, VideoNotAvailableOverAToolPanelInLevelKeepsThePanelOpen) {
    // The manager treats VideoNotAvailable specially only while the active scene is Level, so the
    // scene has to be entered before the canvas is built.
    test::EnterEmptyScene(w.world(), "Level");
    ShellCanvas c = BuildCanvas(w);
    w.Frames(1);
    MenuManager& m = *c.manager;
    wl::GameObject* hammers = c.PopUp("HammerPopup");
    wl::GameObject* video = c.PopUp("VideoNotAvailable");

    m.ShowPopUpMenu(hammers);
    // The panel must be fully opened first, so that the flags have a settled value, true and true,
    // which the video popup may not disturb.
    w.Seconds(1.5);
    m.ShowPopUpMenu(video); // opens over the panel, flags untouched
    EXPECT_TRUE(video->activeSelf());
    EXPECT_EQ(m.CurrentPopUpMenu(), c.MenuOf("VideoNotAvailable"));
    EXPECT_TRUE(Flags(m, true, true));

    m.ClosePopUpMenu(video);
    // The usual closing time would lower both flags. Here they must stay up, because otherwise
    // another popup could be shown while the hammer panel is still open.
    w.Seconds(1.5);
    EXPECT_FALSE(video->activeSelf());
    EXPECT_TRUE(hammers->activeSelf());
    EXPECT_TRUE(Flags(m, true, true)) << "the tool panel is still the open popup";
    EXPECT_EQ(m.CurrentPopUpMenu(), c.MenuOf("HammerPopup"));
}

TEST(PopUpsInLevel, VideoNotAvailableRestoresTheFirstActiveToolPanelInOrder) {
    // plasters, hammers, thermometers, potion: the first one active wins.
    struct Case {
        std::vector<std::string> active;
        std::string restored; // "" = currentPopUpMenu stays on the video popup
    };
    // The names in a case are deliberately not in the order of precedence: with potion, plasters
    // and hammers active, the plasters win although the potion is listed first.
    const std::vector<Case> cases{
        {{"MagicPotionPanel", "ThermometersPopup"}, "ThermometersPopup"},
        {{"MagicPotionPanel", "PlastersPopup", "HammerPopup"}, "PlastersPopup"},
        {{"MagicPotionPanel"}, "MagicPotionPanel"},
        {{}, "VideoNotAvailable"},
    };
    for (const Case& k : cases) {
        // A fresh world for each case, as panels switched on in one case would change the outcome
        // of the next. The static fields outlive the world and are reset separately.
        wl::test::TestWorld world;
        test::ResetShellStatics();
        test::EnterEmptyScene(world.world(), "Level");
        ShellCanvas c = BuildCanvas(world);
        world.Frames(1);
        for (const auto& name : k.active)
            c.PopUp(name)->SetActive(true);
        c.manager->ShowPopUpMenu(c.PopUp("VideoNotAvailable"));
        c.manager->ClosePopUpMenu(c.PopUp("VideoNotAvailable"));
        world.Seconds(1.5);
        // The expected name is looked up as a panel, so the case without an active tool panel
        // names VideoNotAvailable itself: nothing replaces it as the current popup.
        EXPECT_EQ(c.manager->CurrentPopUpMenu(), c.MenuOf(k.restored)) << k.restored;
    }
}

TEST_F(PopUps, VideoNotAvailableOutsideLevelClosesLikeAnyPopup) {
    test::EnterEmptyScene(w.world(), "CharacterSelect");
    ShellCanvas c = BuildCanvas(w);
    w.Frames(1);
    MenuManager& m = *c.manager;
    // The message popup has raised popupOpened. In Level, closing the video popup would leave the
    // flags up; in another scene the close must lower them like any other.
    m.ShowPopUpMenu(c.PopUp("PopUpMessage"));
    m.ShowPopUpMenu(c.PopUp("VideoNotAvailable"));
    m.ClosePopUpMenu(c.PopUp("VideoNotAvailable"));
    w.Seconds(1.5);
    EXPECT_TRUE(Flags(m, false, false));
}

TEST_F(PopUps, MessagePopupTexts) {
    ShellCanvas c = BuildCanvas(w);
    w.Frames(1);
    MenuManager& m = *c.manager;
    wl::GameObject* panel = c.PopUp("PopUpMessage");

    // Setting the title alone changes only the text. The flags stay down, so it cannot block a
    // popup that is shown afterwards.
    m.ShowPopUpMessageTitleText("Oops");
    EXPECT_EQ(c.title->text, "Oops");
    EXPECT_EQ(c.message->text, "");
    EXPECT_FALSE(panel->activeSelf()) << "the title alone shows nothing";
    EXPECT_TRUE(Flags(m, false, false));

    m.ShowPopUpDialog("Saved", "Your picture is in the gallery");
    EXPECT_EQ(c.title->text, "Saved");
    EXPECT_EQ(c.message->text, "Your picture is in the gallery");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(m.CurrentPopUpMenu(), c.MenuOf("PopUpMessage"));

    // Texts change while another popup holds the rule, though the panel stays as it is.
    m.ClosePopUpMenu(panel);
    // Waits out the 1.2 s of closing; before that the rate popup would be refused and would not be
    // the one holding the rule.
    w.Seconds(1.5);
    m.ShowPopUpMenu(c.PopUp("PopUpRate"));
    m.ShowPopUpMessageCustomMessageText("Later");
    EXPECT_EQ(c.message->text, "Later");
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(PopUps, MissingMessagePathsAreReportedNotFatal) {
    // A bare canvas with the manager alone, so none of the text and panel paths it looks for
    // exist. Both kinds of missing path must be logged by name.
    wl::GameObject* canvas = w.InactiveObject("Canvas");
    auto* m = canvas->AddComponent<MenuManager>();
    canvas->SetActive(true);
    w.Frames(1);
    m->ShowPopUpMessage("Title", "Text");
    EXPECT_TRUE(w.ErrorContains("TextHeader"));
    EXPECT_TRUE(w.ErrorContains("PopUps/PopUpMessage"));
    // A flag raised for a popup that does not exist would never be lowered by closing it, and
    // every later popup would be refused.
    EXPECT_FALSE(m->popupOpened);
}

TEST_F(PopUps, ShowMenuReplacesTheCurrentMenu) {
    ShellCanvas c = BuildCanvas(w);
    w.Frames(1);
    // The spelling and the three spaces belong to the logged text this looks for; a change to the
    // manager's message has to be made here as well.
    EXPECT_TRUE(w.Logged("ShowMwnu   MainMenu")) << "the first frame shows currentMenu";
    EXPECT_TRUE(c.mainMenu->GetComponent<Menu>()->IsOpen());

    wl::GameObject* settings = test::AddPanel(w, "SettingsMenu", c.canvas, "MenuPanel", false);
    c.manager->ShowMenu(settings);
    EXPECT_TRUE(w.Logged("ShowMwnu   SettingsMenu"));
    // The old menu is switched off and the new one becomes current in the same call; no frame is
    // run in between.
    EXPECT_FALSE(c.mainMenu->activeSelf());
    EXPECT_TRUE(settings->activeSelf());
    EXPECT_TRUE(settings->GetComponent<Menu>()->IsOpen());
    EXPECT_EQ(c.manager->currentMenu.get(), settings->GetComponent<Menu>());

    c.manager->CloseMenu(settings);
    EXPECT_TRUE(w.Logged("CloseMenu"));
    EXPECT_FALSE(settings->activeSelf());
    // Closing switches the panel off but keeps the reference, so currentMenu may point to an
    // inactive menu.
    EXPECT_EQ(c.manager->currentMenu.get(), settings->GetComponent<Menu>()) << "unchanged";
}

TEST_F(PopUps, EnableAndDisableObject) {
    ShellCanvas c = BuildCanvas(w);
    wl::GameObject* star = w.Object("Star");
    c.manager->DisableObject(star);
    EXPECT_TRUE(w.Logged("Disable Object"));
    EXPECT_FALSE(star->activeSelf());
    c.manager->EnableObject(star);
    EXPECT_TRUE(star->activeSelf());
    c.manager->DisableObject(nullptr); // logged, nothing else
}

TEST_F(PopUps, DisabledObjectsGoInactiveOnTheFirstFrame) {
    wl::GameObject* hint = w.Object("Hint");
    // The list is filled through the callback while the canvas is being set up, so that it is
    // there when the manager starts. The objects stay active until the first frame runs.
    BuildCanvas(w, [&](ShellCanvas& k) { k.manager->disabledObjects = {hint}; });
    EXPECT_TRUE(hint->activeSelf());
    w.Frames(1);
    EXPECT_FALSE(hint->activeSelf());
}

TEST_F(PopUps, MenuPanelsCoverTheirAnchorsAndSwitchOff) {
    wl::GameObject* panel = w.InactiveObject("Panel");
    auto* rect = panel->AddComponent<wl::RectTransform>();
    // Offsets other than zero on all four sides, so that the check below proves the menu has
    // cleared them. No frame is run: activating the panel is enough.
    rect->SetOffsetMin({10, 20});
    rect->SetOffsetMax({-30, -40});
    auto* menu = panel->AddComponent<Menu>();
    panel->SetActive(true);
    EXPECT_EQ(rect->offsetMin(), wl::Vec2(0, 0));
    EXPECT_EQ(rect->offsetMax(), wl::Vec2(0, 0));

    wl::GameObject* other = w.Object("Other");
    menu->DisableObject("Other");
    EXPECT_FALSE(other->activeSelf());
    menu->DisableObject("Nobody"); // no such object: nothing happens
    menu->ResetObject();
    EXPECT_FALSE(panel->activeSelf());
}

// ---- the back key over popups ----

class BackKeyOverPopups : public PopUps {};

TEST_F(BackKeyOverPopups, ClosesAFullyOpenedPopup) {
    ShellCanvas c = BuildCanvas(w);
    w.Frames(1);
    c.manager->ShowPopUpMenu(c.PopUp("PopUpMessage"));
    // Opening takes 1.2 s and the key is pressed at once, while popupFullyOpened is still down, so
    // the press must have no effect.
    test::PressBack(w);
    EXPECT_FALSE(w.Logged("ClosePopUpMenu")) << "not while still opening";
    w.Seconds(1.3);
    test::PressBack(w);
    EXPECT_TRUE(w.Logged("ClosePopUpMenu"));
    EXPECT_FALSE(c.MenuOf("PopUpMessage")->IsOpen());
    // The first close has left its line in the log; without clearing it the next check would find
    // the old one.
    w.ClearLog();
    // The flags still read fully opened during a close, so they alone cannot hold back this second
    // press. A second close would also request another interstitial.
    test::PressBack(w); // already closing: nothing more
    EXPECT_FALSE(w.Logged("ClosePopUpMenu"));
    w.Seconds(1.3);
    EXPECT_FALSE(c.PopUp("PopUpMessage")->activeSelf());
}

// Waits until each panel is fully opened, the point where the back key would close an ordinary
// popup, and expects it to stay open. As there is no fixture, every round builds its own world and
// resets the static fields.
TEST(BackKeyOverToolPanels, LeavesThemToTheirOwnButtons) {
    for (const char* panel : {"PlastersPopup", "ThermometersPopup", "HammerPopup"}) {
        wl::test::TestWorld world;
        test::ResetShellStatics();
        test::EnterEmptyScene(world.world(), "Level");
        ShellCanvas c = BuildCanvas(world);
        world.Frames(1);
        c.manager->ShowPopUpMenu(c.PopUp(panel));
        world.Seconds(1.3);
        test::PressBack(world);
        EXPECT_FALSE(world.Logged("ClosePopUpMenu")) << panel;
        EXPECT_TRUE(c.MenuOf(panel)->IsOpen()) << panel;
    }
}

TEST_F(BackKeyOverPopups, AfterVideoNotAvailableTheToolPanelStaysOpen) {
    test::EnterEmptyScene(w.world(), "Level");
    ShellCanvas c = BuildCanvas(w);
    w.Frames(1);
    c.manager->ShowPopUpMenu(c.PopUp("PlastersPopup"));
    w.Seconds(1.3);
    c.manager->ShowPopUpMenu(c.PopUp("VideoNotAvailable"));
    // No wait is needed after showing the video popup: the flags are still up from the plasters
    // panel, so the key counts it as fully opened at once.
    test::PressBack(w); // closes the video popup on top
    EXPECT_FALSE(c.MenuOf("VideoNotAvailable")->IsOpen());
    w.Seconds(1.3);
    // Removes the line logged when the video popup closed, so that the check sees only what the
    // second press does.
    w.ClearLog();
    test::PressBack(w); // now the plasters panel is current again: left alone
    EXPECT_FALSE(w.Logged("ClosePopUpMenu"));
    EXPECT_TRUE(c.PopUp("PlastersPopup")->activeSelf());
}

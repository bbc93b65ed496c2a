#pragma once
// A menu manager's canvas built in code, and the state reset every shell test
// needs: static fields outlive a test, so each test starts from the values a
// fresh process would have.
#include "Pointer.h"
#include "TestWorld.h"

#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/platform/Links.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/SoundManager.h"
#include "game/core/GlobalVariables.h"
#include "game/services/AdsManager.h"
#include "game/shell/Menu.h"
#include "game/shell/MenuManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace wardlark::test {

inline const std::vector<std::string> kFirstRunLocks{"ja",   "nein", "nein", "nein", "nein",
                                                     "nein", "nein", "nein", "nein"};

inline void ResetShellStatics() {
    GlobalVariables::ResetStatics();
    GlobalVariables::characterLocks = kFirstRunLocks;
    SoundManager::soundOn = 1;
    SoundManager::instance.reset();
    AdsManager::instance.reset();
    wl::Preferences::Open(""); // in memory, empty
    wl::Links::ClearOpened();
}

// Canvas
//   MainMenu                      Menu (currentMenu)
//   PopUps
//     PopUpMessage                Menu, inactive
//       AnimationHolder/Body/HeaderHolder/TextHeader           Text
//       AnimationHolder/Body/ContentHolder/TextBG/TextMessage  Text
//     PopUpRate, NailPanelLeft, VideoNotAvailable,
//     PlastersPopup, HammerPopup, ThermometersPopup, MagicPotionPanel   Menu, inactive
//   LoadingHolder                 CanvasGroup (not blocking)
//     Curtain                     Image, Animator "LoadingCurtain"
//   SoundButton                   Image
//     Icon                        Image
struct ShellCanvas {
    wl::GameObject* canvas = nullptr;
    MenuManager* manager = nullptr;
    wl::GameObject* mainMenu = nullptr;
    wl::GameObject* popUps = nullptr;
    wl::Text* title = nullptr;
    wl::Text* message = nullptr;
    wl::CanvasGroup* curtainGroup = nullptr;
    wl::Animator* curtain = nullptr;
    wl::Image* soundButtonImage = nullptr;
    wl::Image* soundIcon = nullptr;

    wl::GameObject* PopUp(const std::string& name) const {
        return &canvas->transform().Find("PopUps/" + name)->gameObject();
    }
    Menu* MenuOf(const std::string& name) const { return PopUp(name)->GetComponent<Menu>(); }
};

inline wl::GameObject* AddPanel(wl::test::TestWorld& w, const std::string& name,
                                wl::GameObject* parent, const char* controller, bool active) {
    wl::GameObject* panel = w.Object(name, parent);
    if (!active) panel->SetActive(false);
    auto* animator = panel->AddComponent<wl::Animator>();
    animator->controller.name = controller;
    panel->AddComponent<Menu>();
    return panel;
}

inline wl::Text* AddLabelAt(wl::test::TestWorld& w, wl::GameObject* root,
                            const std::vector<std::string>& path) {
    wl::GameObject* at = root;
    for (const auto& name : path) {
        wl::Transform* next = at->transform().FindChild(name);
        at = next ? &next->gameObject() : w.Object(name, at);
    }
    return at->AddComponent<wl::Text>();
}

// Builds the canvas inactive, lets `configure` set fields, then activates it.
inline ShellCanvas BuildCanvas(wl::test::TestWorld& w,
                               const std::function<void(ShellCanvas&)>& configure = {}) {
    ShellCanvas c;
    c.canvas = w.InactiveObject("Canvas");
    c.manager = c.canvas->AddComponent<MenuManager>();
    c.mainMenu = AddPanel(w, "MainMenu", c.canvas, "MenuPanel", true);
    c.popUps = w.Object("PopUps", c.canvas);
    wl::GameObject* message = AddPanel(w, "PopUpMessage", c.popUps, "PopupPanel", false);
    c.title = AddLabelAt(w, message, {"AnimationHolder", "Body", "HeaderHolder", "TextHeader"});
    c.message = AddLabelAt(w, message,
                           {"AnimationHolder", "Body", "ContentHolder", "TextBG", "TextMessage"});
    for (const char* name : {"PopUpRate", "NailPanelLeft", "VideoNotAvailable", "PlastersPopup",
                             "HammerPopup", "ThermometersPopup", "MagicPotionPanel"})
        AddPanel(w, name, c.popUps, "PopupPanel", false);

    wl::GameObject* holder = w.Object("LoadingHolder", c.canvas);
    c.curtainGroup = holder->AddComponent<wl::CanvasGroup>();
    c.curtainGroup->blocksRaycasts = false;
    wl::GameObject* curtain = w.Object("Curtain", holder);
    curtain->AddComponent<wl::Image>();
    c.curtain = curtain->AddComponent<wl::Animator>();
    c.curtain->controller.name = "LoadingCurtain";

    wl::GameObject* button = w.Object("SoundButton", c.canvas);
    c.soundButtonImage = button->AddComponent<wl::Image>();
    c.soundIcon = w.Object("Icon", button)->AddComponent<wl::Image>();

    c.manager->currentMenu = c.mainMenu->GetComponent<Menu>();
    c.manager->loadingHolder = holder;
    c.manager->soundButton = button;
    c.manager->plastersPopup = c.PopUp("PlastersPopup");
    c.manager->hammersPopup = c.PopUp("HammerPopup");
    c.manager->thermometersPopup = c.PopUp("ThermometersPopup");
    c.manager->magicPotionPanel = c.PopUp("MagicPotionPanel");
    if (configure) configure(c);
    c.canvas->SetActive(true);
    return c;
}

// Makes `name` the loaded scene (an empty one), so scene names and indices read as in the game.
inline void EnterEmptyScene(wl::World& world, const std::string& name) {
    auto error = wl::test::LoadSceneText(world, name, R"({"objects": []})");
    ASSERT_FALSE(error) << *error;
}

// An ads manager that counts interstitial requests.
inline AdsManager* AddAdsManager(wl::test::TestWorld& w) {
    return w.Object("AdsManager")->AddComponent<AdsManager>();
}

inline void PressBack(wl::test::TestWorld& w) {
    wl::test::PressBackKey(w.world());
    w.Frames(1);
}

} // namespace wardlark::test

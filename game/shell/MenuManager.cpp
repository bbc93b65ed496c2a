// The menu manager's registration, lifecycle, menus and the back key.
#include "game/shell/MenuManager.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "game/audio/SoundManager.h"
#include "game/shell/Menu.h"
#include "game/shell/RatePromptCheck.h"
#include "game/shell/SceneIndices.h"

#include <array>
#include <string_view>

namespace wardlark {

// The order -40 lies between Menu's -50 and LevelSelectManager's -20: panels are set up before
// this component, and the patient selection comes after it.
WL_COMPONENT(MenuManager, -40) {
    t.Field("currentMenu", &MenuManager::currentMenu);
    t.Field("disabledObjects", &MenuManager::disabledObjects);
    t.Field("soundButton", &MenuManager::soundButton);
    t.Field("loadingHolder", &MenuManager::loadingHolder);
    t.Field("plastersPopup", &MenuManager::plastersPopup);
    t.Field("hammersPopup", &MenuManager::hammersPopup);
    t.Field("thermometersPopup", &MenuManager::thermometersPopup);
    t.Field("magicPotionPanel", &MenuManager::magicPotionPanel);
    t.Op("ShowMenu", &MenuManager::ShowMenu);
    t.Op("CloseMenu", &MenuManager::CloseMenu);
    t.Op("ShowPopUpMenu", &MenuManager::ShowPopUpMenu);
    t.Op("ClosePopUpMenu", &MenuManager::ClosePopUpMenu);
    t.Op("EnableObject", &MenuManager::EnableObject);
    t.Op("DisableObject", &MenuManager::DisableObject);
    t.Op("ShowMessage", &MenuManager::ShowMessage);
    t.Op("ShowPopUpMessageTitleText", &MenuManager::ShowPopUpMessageTitleText);
    t.Op("ShowPopUpMessageCustomMessageText", &MenuManager::ShowPopUpMessageCustomMessageText);
    t.Op("ShowPopUpDialogTitleText", &MenuManager::ShowPopUpDialogTitleText);
    t.Op("ShowPopUpDialogCustomMessageText", &MenuManager::ShowPopUpDialogCustomMessageText);
    t.Op("LoadScene", &MenuManager::LoadScene);
    t.Op("LoadSceneAsync", &MenuManager::LoadSceneAsync);
    t.Op("OpenLevelScene", &MenuManager::OpenLevelScene);
    t.Op("LoadSceneWithLoading", &MenuManager::LoadSceneWithLoading);
    t.Op("HomeButtonPressed", &MenuManager::HomeButtonPressed);
    t.Op("NextPatientPressed", &MenuManager::NextPatientPressed);
    t.Op("PlayButtonPressed", &MenuManager::PlayButtonPressed);
    t.Op("RateButtonClicked", &MenuManager::RateButtonClicked);
    t.Op("ToggleSound", &MenuManager::ToggleSound);
    t.Op("PlayButtonClickSound", &MenuManager::PlayButtonClickSound);
}

namespace {
// Shows the "off" look on the sound button: its own image and its first child's.
void ShowSoundOffLook(wl::GameObject* button) {
    if (!button) {
        wl::Log::Error("MenuManager: sound is off but no soundButton is set");
        return;
    }
    // The "off" pictures belong to the sound manager, so without one the button keeps the look it
    // has.
    SoundManager* sound = SoundManager::Instance();
    if (!sound) {
        wl::Log::Error("MenuManager: sound is off but there is no SoundManager for its pictures");
        return;
    }
    if (auto* image = button->GetComponent<wl::Image>())
        image->sprite = sound->musicOffImageHolder;
    else
        wl::Log::Errorf("MenuManager: sound button '{}' has no Image", button->Path());
    // Button and icon are handled separately: if one lacks an Image, the other still gets its
    // picture. Only the first child counts as the icon, so the order of the button's children
    // matters.
    const auto& children = button->transform().children();
    wl::Image* icon =
        children.empty() ? nullptr : children.front()->gameObject().GetComponent<wl::Image>();
    if (icon)
        icon->sprite = sound->musicOffSprite;
    else
        wl::Log::Errorf("MenuManager: sound button '{}' has no first child with an Image",
                        button->Path());
}
} // namespace

// The lookup goes by the object's name and is repeated on each call, so it follows scene changes.
// It gives null if there is no world, no "Canvas" or no manager on it; callers have to check.
MenuManager* MenuManager::InScene() {
    wl::World* world = wl::World::Current();
    wl::GameObject* canvas = world ? world->Find("Canvas") : nullptr;
    return canvas ? canvas->GetComponent<MenuManager>() : nullptr;
}

Menu* MenuManager::CurrentPopUpMenu() const {
    return currentPopUpMenu.get();
}

wl::GameObject* MenuManager::RatePopUp() const {
    return ratePopUp.get();
}

void MenuManager::OnCreate() {
    // Only the "off" state needs work; with sound on, the button is left as the scene has it.
    if (SoundManager::soundOn == 0) ShowSoundOffLook(soundButton.get());
    StartSequence(UncoverOnEntry(), "UncoverOnEntry");
}

void MenuManager::OnFirstFrame() {
    const std::string& scene = world().scenes().ActiveSceneName();
    // The rate popup is fetched first because RatePromptCheck() below receives it; in other scenes
    // the reference stays empty.
    if (scene == "MainScene") ratePopUp = world().FindPath("PopUps/PopUpRate");
    // The listed objects go off before the start menu is shown, so a menu that is also in this
    // list still ends up visible.
    for (const auto& object : disabledObjects)
        if (wl::GameObject* o = object.get()) o->SetActive(false);
    // "MapScene" opens no start menu. In other scenes an unset currentMenu reaches ShowMenu() as
    // null, which logs an error and shows nothing.
    if (scene != "MapScene") ShowMenu(currentMenu ? &currentMenu->gameObject() : nullptr);
    if (scene == "MainScene") RatePromptCheck(*this, ratePopUp.get());
    // Whatever opened at start (the rate popup) never counts as open, so it
    // holds back no other popup.
    popupOpened = false;
    popupFullyOpened = false;
}

void MenuManager::OnFrame() {
    if (wl::Input::BackPressed()) HandleBackKey();
}

void MenuManager::HandleBackKey() {
    // Without a popup the key means "back to the main scene", and only in the patient selection;
    // elsewhere it does nothing.
    if (!popupOpened) {
        if (world().scenes().ActiveSceneIndex() == SceneIndices::CharacterSelect)
            LoadScene("MainScene");
        return;
    }
    // The back key closes the popup in front, as a child expects, once it has
    // fully opened; except the three tool panels: choosing an item there is
    // what finishes the tool and frees the other tools, so they close through
    // their own buttons only.
    static constexpr std::array<std::string_view, 3> kToolPanels{
        "PlastersPopup", "ThermometersPopup", "HammerPopup"};
    Menu* popup = currentPopUpMenu.get();
    // popupOpened stays true while a popup is closing, so it can't tell whether closing has
    // already begun. IsOpen() does, and keeps a second press from closing the same popup twice.
    if (!popupFullyOpened || !popup || !popup->IsOpen()) return; // opening, gone or closing
    // The panels are recognised by their exact object names, so renaming one in a scene would let
    // the back key close it.
    for (std::string_view name : kToolPanels)
        if (popup->gameObject().name == name) return;
    ClosePopUpMenu(&popup->gameObject());
}

// Replaces the current menu by the given one. Menu::IsOpen(bool) ignores an inactive panel, which
// fixes the order here: the old menu is told to close before it is deactivated, and the new one is
// activated before it is told to open.
void MenuManager::ShowMenu(wl::GameObject* menu) {
    if (!menu) {
        wl::Log::Error("ShowMenu: no menu given");
        return;
    }
    wl::Log::Info("ShowMwnu   " + menu->name);
    // On the first frame the given menu is the current one itself. It is then switched off and on
    // again and ends up open.
    if (Menu* current = currentMenu.get()) {
        current->IsOpen(false);
        current->gameObject().SetActive(false);
    }
    // An object without a Menu is shown all the same, but currentMenu becomes empty, so the next
    // ShowMenu() will not hide that object.
    currentMenu = menu->GetComponent<Menu>();
    if (!currentMenu) wl::Log::Errorf("ShowMenu: '{}' has no Menu", menu->Path());
    menu->SetActive(true);
    if (Menu* shown = currentMenu.get()) shown->IsOpen(true);
}

// Leaves currentMenu as it is. A later ShowMenu() closes that menu once more, which has no effect
// on a panel that is already inactive. Null is accepted.
void MenuManager::CloseMenu(wl::GameObject* menu) {
    wl::Log::Info("CloseMenu");
    if (!menu) return;
    if (Menu* m = menu->GetComponent<Menu>()) m->IsOpen(false);
    menu->SetActive(false);
}

void MenuManager::EnableObject(wl::GameObject* gameObject) {
    // An empty argument or an object that is already on is ignored, so buttons can call this
    // repeatedly.
    if (gameObject && !gameObject->activeSelf()) gameObject->SetActive(true);
}

void MenuManager::DisableObject(wl::GameObject* gameObject) {
    wl::Log::Info("Disable Object");
    if (gameObject && gameObject->activeSelf()) gameObject->SetActive(false);
}

// The text goes to the log only; no popup opens.
void MenuManager::ShowMessage(std::string message) {
    wl::Log::Info(message);
}

void MenuManager::ToggleSound() {
    SoundManager::ToggleSound();
}

void MenuManager::PlayButtonClickSound() {
    SoundManager::PlaySound("ButtonClick");
}

} // namespace wardlark

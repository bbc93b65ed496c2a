// The menu manager's popup rule and the shared message popup.
#include "game/shell/MenuManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "game/services/AdsManager.h"
#include "game/shell/Menu.h"

namespace wardlark {

namespace {
// Fixed waits in seconds; the sequences below go by these alone and never ask the Menu whether it
// has finished.
constexpr double kFullyOpenedSeconds = 1.2;
constexpr double kCloseSeconds = 1.2;
constexpr double kNailPanelCloseSeconds = 0.2;

// These paths are looked up from the manager's own transform, so renaming or moving an object
// along them makes the lookup fail with an error line.
constexpr const char* kMessagePopUp = "PopUps/PopUpMessage";
constexpr const char* kMessageTitle =
    "PopUps/PopUpMessage/AnimationHolder/Body/HeaderHolder/TextHeader";
constexpr const char* kMessageText =
    "PopUps/PopUpMessage/AnimationHolder/Body/ContentHolder/TextBG/TextMessage";

// Makes `menu` the open popup: active, its Menu current and open.
Menu* OpenPopUp(wl::GameObject& menu) {
    menu.SetActive(true);
    Menu* m = menu.GetComponent<Menu>();
    if (m)
        m->IsOpen(true);
    else
        wl::Log::Errorf("ShowPopUpMenu: '{}' has no Menu", menu.Path());
    // Null when the object has no Menu: the object is still shown, and the caller stores the null
    // as currentPopUpMenu.
    return m;
}
} // namespace

void MenuManager::ShowPopUpMenu(wl::GameObject* menu) {
    if (!menu) {
        wl::Log::Error("ShowPopUpMenu: no popup given");
        return;
    }
    // One popup at a time: a request made while either flag is set is dropped, not queued.
    // HidePopUp clears the flags only after its wait, so a popup asked for within 1.2 seconds of
    // an ordinary close is dropped too.
    if (!popupOpened && !popupFullyOpened) {
        popupOpened = true;
        currentPopUpMenu = OpenPopUp(*menu);
        StartSequence(WaitUntilPopupFullyOpened(), "WaitUntilPopupFullyOpened");
    }
    // "VideoNotAvailable" opens even over another popup, touching no flag.
    if (menu->name == "VideoNotAvailable") currentPopUpMenu = OpenPopUp(*menu);
}

wl::Sequence MenuManager::WaitUntilPopupFullyOpened() {
    co_await wl::Wait(kFullyOpenedSeconds);
    // Whichever popup is open by now: only the flag counts.
    if (popupOpened) popupFullyOpened = true;
}

void MenuManager::ClosePopUpMenu(wl::GameObject* menu) {
    wl::Log::Info("ClosePopUpMenu");
    // Requested before the null check, so every close attempt asks for an interstitial, even one
    // that then fails.
    RequestInterstitial();
    if (!menu) {
        wl::Log::Error("ClosePopUpMenu: no popup given");
        return;
    }
    StartSequence(HidePopUp(menu), "HidePopUp");
}

// Takes a Ref and not a plain pointer because the object may be gone after the wait; from there on
// it is reached through get().
wl::Sequence MenuManager::HidePopUp(wl::Ref<wl::GameObject> menu) {
    if (Menu* m = menu->GetComponent<Menu>())
        m->IsOpen(false);
    else
        wl::Log::Errorf("ClosePopUpMenu: '{}' has no Menu", menu->Path());
    // Read before the wait, while the object is known to exist. The text may stand anywhere in the
    // name.
    const bool nailPanel = menu->name.find("NailPanel") != std::string::npos;
    co_await wl::Wait(nailPanel ? kNailPanelCloseSeconds : kCloseSeconds);

    // If the popup vanished during the wait, the else branch runs and frees the flags, so the next
    // popup can open.
    if (menu.get() && menu->name == "VideoNotAvailable" &&
        world().scenes().ActiveSceneName() == "Level") {
        // The tool panel underneath is still the open popup.
        for (const auto* panel :
             {&plastersPopup, &hammersPopup, &thermometersPopup, &magicPotionPanel}) {
            wl::GameObject* p = panel->get();
            // The first active panel in the list wins; unset ones are skipped, and with none
            // active currentPopUpMenu stays as it was.
            if (p && p->activeInHierarchy()) {
                currentPopUpMenu = p->GetComponent<Menu>();
                break;
            }
        }
    } else {
        popupOpened = false;
        popupFullyOpened = false;
    }
    if (wl::GameObject* m = menu.get()) m->SetActive(false);
}

wl::GameObject* MenuManager::MessagePopUp() {
    wl::Transform* t = transform().Find(kMessagePopUp);
    if (!t)
        wl::Log::Errorf("MenuManager on '{}': no \"{}\" below it", gameObject().Path(),
                        kMessagePopUp);
    return t ? &t->gameObject() : nullptr;
}

// A missing label costs only its own text: the error is logged and the callers carry on to open
// the popup.
void MenuManager::SetMessageLabel(const char* path, const std::string& text) {
    wl::Transform* t = transform().Find(path);
    wl::Text* label = t ? t->gameObject().GetComponent<wl::Text>() : nullptr;
    if (!label) {
        wl::Log::Errorf("MenuManager on '{}': no text label at \"{}\"", gameObject().Path(), path);
        return;
    }
    label->text = text;
}

void MenuManager::ShowPopUpMessage(std::string messageTitleText, std::string messageText) {
    // The texts are set before the open request, so they change even when ShowPopUpMenu drops it
    // because another popup is open.
    SetMessageLabel(kMessageTitle, messageTitleText);
    SetMessageLabel(kMessageText, messageText);
    if (wl::GameObject* panel = MessagePopUp()) ShowPopUpMenu(panel);
}

// Sets the title without opening anything. Call it before ShowPopUpMessageCustomMessageText, which
// fills in the message and opens the popup.
void MenuManager::ShowPopUpMessageTitleText(std::string messageTitleText) {
    SetMessageLabel(kMessageTitle, messageTitleText);
}

void MenuManager::ShowPopUpMessageCustomMessageText(std::string messageText) {
    SetMessageLabel(kMessageText, messageText);
    if (wl::GameObject* panel = MessagePopUp()) ShowPopUpMenu(panel);
}

// Dialogs have no panel of their own: these three forward to the message popup and share its
// labels.
void MenuManager::ShowPopUpDialog(std::string dialogTitleText, std::string dialogMessageText) {
    ShowPopUpMessage(std::move(dialogTitleText), std::move(dialogMessageText));
}

void MenuManager::ShowPopUpDialogTitleText(std::string dialogTitleText) {
    ShowPopUpMessageTitleText(std::move(dialogTitleText));
}

void MenuManager::ShowPopUpDialogCustomMessageText(std::string dialogMessageText) {
    ShowPopUpMessageCustomMessageText(std::move(dialogMessageText));
}

} // namespace wardlark

#pragma once
// Each scene's switchboard: menus and one popup at a time, the shared message
// popup, the loading curtain across scene changes, the back key, the sound
// button's look and the handlers of the scene's buttons.
#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace wl {
class Animator;
}

namespace wardlark {

class Menu;

class MenuManager : public wl::Component {
public:
    // Set by the level designer.
    wl::Ref<Menu> currentMenu;
    std::vector<wl::Ref<wl::GameObject>> disabledObjects;
    wl::Ref<wl::GameObject> soundButton;
    wl::Ref<wl::GameObject> loadingHolder;
    wl::Ref<wl::GameObject> plastersPopup, hammersPopup, thermometersPopup, magicPotionPanel;

    // A popup is open (or still closing); it has been open for 1.2 seconds.
    bool popupOpened = false;
    bool popupFullyOpened = false;

    void ShowMenu(wl::GameObject* menu);
    void CloseMenu(wl::GameObject* menu);
    void ShowPopUpMenu(wl::GameObject* menu);
    void ClosePopUpMenu(wl::GameObject* menu);
    void EnableObject(wl::GameObject* gameObject);
    void DisableObject(wl::GameObject* gameObject);
    void ShowMessage(std::string message);
    void ShowPopUpMessage(std::string messageTitleText, std::string messageText);
    void ShowPopUpMessageTitleText(std::string messageTitleText);
    void ShowPopUpMessageCustomMessageText(std::string messageText);
    void ShowPopUpDialog(std::string dialogTitleText, std::string dialogMessageText);
    void ShowPopUpDialogTitleText(std::string dialogTitleText);
    void ShowPopUpDialogCustomMessageText(std::string dialogMessageText);
    void LoadScene(std::string levelName);
    void LoadSceneAsync(std::string levelName);
    void OpenLevelScene(std::string levelName);
    // Covers the screen with the loading curtain, waits 2 s, then loads. Callers
    // set GlobalVariables::playLoadingDepart first and start the sequence.
    wl::Sequence LoadSceneWithLoading(std::string sceneName);
    void HomeButtonPressed();
    void NextPatientPressed();
    void PlayButtonPressed();
    void RateButtonClicked();
    void ToggleSound();
    void PlayButtonClickSound();

    // The manager on the current scene's object named "Canvas", if any.
    static MenuManager* InScene();

    // The Menu of the popup most recently opened (or restored after "VideoNotAvailable").
    Menu* CurrentPopUpMenu() const;
    // In "MainScene": the rate popup ("PopUps/PopUpRate"), found on the first frame.
    wl::GameObject* RatePopUp() const;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    wl::Sequence WaitUntilPopupFullyOpened();
    wl::Sequence HidePopUp(wl::Ref<wl::GameObject> menu);
    wl::Sequence UncoverOnEntry();
    void HandleBackKey();
    void UnlockNextPatient();
    void SetCurtainBlocksInput(bool blocks);
    wl::Animator* CurtainController();
    void SetMessageLabel(const char* path, const std::string& text);
    wl::GameObject* MessagePopUp();

    wl::Ref<Menu> currentPopUpMenu;
    wl::Ref<wl::GameObject> ratePopUp;
};

} // namespace wardlark

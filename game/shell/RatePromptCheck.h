#pragma once
// The rate prompt's start check. The main scene's menu manager runs it on its
// first frame, after the first menu is shown; it may open `ratePopUp`
// ("PopUps/PopUpRate") through the manager's ShowPopUpMenu.
namespace wl {
class GameObject;
}

namespace wardlark {

class MenuManager;

void RatePromptCheck(MenuManager& menuManager, wl::GameObject* ratePopUp);

} // namespace wardlark

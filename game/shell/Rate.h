#pragma once
// The rate prompt "PopUpRate" of the main scene: five star buttons and a
// decline button. Any answer is stored at once under "alreadyRated", so the
// prompt never comes back. Stars light up and the app's store page opens
// (behind the grown-ups' check) for every number of stars.
#include "engine/core/Component.h"

#include <string>

namespace wardlark {

class Rate : public wl::Component {
public:
    // The start counter and the answer as last read by the start-up check.
    static int appStartedNumber;
    static int alreadyRated;

    // Set by the level designer: the app's store web link; its query (after
    // the first "?") names the app.
    std::string rateUrlAndroid;

    // The star buttons, with 1 to 5. A second choice on the same prompt is ignored.
    void RateClicked(int number);
    // The star sequence, started by RateClicked under the name "ActivateStars".
    wl::Sequence ActivateStars(int number);
    void NoThanks();
    void ShowRateMenu();
    void HideRateMenu(wl::GameObject* menu);

    // The store-app link: "market://details?" and the store query.
    const std::string& RateURL();

    void OnFirstFrame() override;

private:
    void StoreAnswer();
    void LightStars(int number);
    void OpenStorePage();

    std::string rateURL;
    bool rateClicked = false;
};

} // namespace wardlark

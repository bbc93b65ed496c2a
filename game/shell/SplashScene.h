#pragma once
// The "Splash" scene: counts the app start for the rate prompt, steps a
// progress value for about a second, then loads "MainScene".
#include "engine/core/Component.h"

#include <string>

namespace wl {
class Image;
}

namespace wardlark {

class SplashScene : public wl::Component {
public:
    // The splash progress sequence: 20 steps of 0.05 s, then the load.
    wl::Sequence LoadScene();

    void OnFirstFrame() override;

private:
    void ShowProgress();

    std::string sceneToLoad;
    wl::Ref<wl::Image> progressBar; // fills as myProgress grows
    int appStartedNumber = 0;
    float myProgress = 0;
};

} // namespace wardlark

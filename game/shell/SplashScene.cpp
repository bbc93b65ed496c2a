#include "game/shell/SplashScene.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/SceneTransition.h"
#include "engine/ui/Graphic.h"
#include "game/core/PrefsKeys.h"

#include <algorithm>
#include <limits>

namespace wardlark {

WL_COMPONENT(SplashScene, 0) {
    t.Op("LoadScene", &SplashScene::LoadScene);
}

void SplashScene::OnFirstFrame() {
    sceneToLoad = "MainScene";
    wl::GameObject* bar = world().Find("ProgressBar");
    progressBar = bar ? bar->GetComponent<wl::Image>() : nullptr;

    // Persisted with the next save of the store; the rate prompt reads it.
    auto& prefs = wl::Preferences::Instance();
    // The count stops at the largest int instead of overflowing.
    const int stored = prefs.GetInt(PrefsKeys::AppStartedNumber);
    appStartedNumber = !prefs.HasKey(PrefsKeys::AppStartedNumber)  ? 1
                       : stored == std::numeric_limits<int>::max() ? stored
                                                                   : stored + 1;
    prefs.SetInt(PrefsKeys::AppStartedNumber, appStartedNumber);

    StartSequence(LoadScene(), "LoadScene");
}

wl::Sequence SplashScene::LoadScene() {
    // From 0 the twentieth step of 0.05 (in 32-bit floats) passes 0.99.
    ShowProgress();
    while (static_cast<double>(myProgress) < 0.99) {
        myProgress += 0.05f;
        ShowProgress();
        co_await wl::Wait(0.05);
    }
    if (auto error = wl::SceneTransition::LoadScene(sceneToLoad))
        wl::Log::Error("Can't load scene: " + *error);
    co_await wl::NextFrame();
}

// The bar fills from its left end (the scene pivots it there): its width
// follows the progress value.
void SplashScene::ShowProgress() {
    if (wl::Image* bar = progressBar.get())
        bar->transform().localScale.x = std::min(myProgress, 1.0f);
}

} // namespace wardlark

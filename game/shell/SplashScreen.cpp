/*
 * Starts one timer on the first frame; when its wait ends it requests the next scene by list
 * place, and a failure is logged without another try.
 */
#include "game/shell/SplashScreen.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneTransition.h"
#include "game/shell/SceneIndices.h"

namespace wardlark {

WL_COMPONENT(SplashScreen, 0) {}

void SplashScreen::OnFirstFrame() {
    StartSequence(Timer(), "Timer");
}

wl::Sequence SplashScreen::Timer() {
    co_await wl::Wait(3);
    if (auto error = wl::SceneTransition::LoadScene(SceneIndices::AfterSplash))
        wl::Log::Error("Can't load scene: " + *error);
}

} // namespace wardlark

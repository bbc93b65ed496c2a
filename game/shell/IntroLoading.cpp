#include "game/shell/IntroLoading.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/scene/SceneTransition.h"

namespace wardlark {

WL_COMPONENT(IntroLoading, 0) {
    t.Op("LoadSpashScreen", &IntroLoading::LoadSpashScreen);
}

std::optional<Resolution> IntroLoading::ResolutionFor(int screenWidth, float aspect) {
    // Strict comparisons against 32-bit constants: an aspect of exactly 0.6,
    // 0.7 or 0.8 matches no rule. The front end letterboxes the picture, so a
    // phone taller than 9:16 shows 720 x 1280 with bars, never stretched.
    if (screenWidth > 900 && aspect < 0.6f) return Resolution{720, 1280};
    if (screenWidth > 850 && aspect > 0.6f && aspect < 0.7f) return Resolution{800, 1280};
    if (screenWidth > 1000 && aspect > 0.7f && aspect < 0.8f) return Resolution{960, 1280};
    return std::nullopt;
}

void IntroLoading::LoadSpashScreen() {
    if (auto r = ResolutionFor(wl::Screen::width(), wl::Camera::aspect()))
        wl::Screen::SetResolution(r->width, r->height, true);
    if (auto error = wl::SceneTransition::LoadScene("Splash"))
        wl::Log::Error("Can't load scene: " + *error);
}

} // namespace wardlark

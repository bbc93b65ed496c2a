#pragma once
// The start scene's component: picks a lower render resolution on large
// screens, then loads "Splash".
#include "engine/core/Component.h"

#include <optional>

namespace wardlark {

struct Resolution {
    int width = 0;
    int height = 0;
    bool operator==(const Resolution&) const = default;
};

class IntroLoading : public wl::Component {
public:
    // The resolution for a screen `screenWidth` pixels wide whose camera has
    // `aspect` (width / height); nothing when the screen keeps its own.
    static std::optional<Resolution> ResolutionFor(int screenWidth, float aspect);

    // Bound by the start scene (end of its intro, or a tap).
    void LoadSpashScreen();
};

} // namespace wardlark

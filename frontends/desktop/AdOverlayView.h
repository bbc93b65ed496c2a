#pragma once
// The platform services' overlays in the window: banners, interstitials,
// rewarded videos (with their countdown and close button), app-open ads and
// the consent form, each marked "Test ad", drawn over the game's picture after
// the frame. A person's taps reach them before the game: a tap on an overlay,
// and any pointer event while a full-screen one is open, is theirs; so is the
// back key, which closes a full-screen one.
#include "DrawCommands.h"
#include "TextCache.h"
#include "Viewport.h"

#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

namespace wl {
struct AdOverlay;
}

namespace wl::desktop {

class AdOverlayView {
public:
    // Draws into `out`, with the labels' textures from `texts`.
    AdOverlayView(DrawCommands& out, TextCache& texts) : out_(out), texts_(texts) {
        visible_.reserve(16);
        line_.reserve(256);
    }

    // Draws the installed services' visible overlays (nothing when none are installed).
    void Draw(const Viewport& viewport);
    // Makes the labels of the first few overlays their places and asks for their font
    // sizes at `viewport`'s scale, so that an overlay shown for the first time allocates
    // nothing (call after a frame; only a new scale asks again).
    void Prepare(const Viewport& viewport);
    // True when `event` belongs to the overlays and must not reach the game.
    bool Handle(const SDL_Event& event, const Viewport& viewport);

private:
    struct Box {
        float x, y, w, h; // output pixels, top-left origin
    };
    Box ToOutput(float x, float y, float width, float height) const;
    void FillBox(const Box& box, SDL_Color color);
    void Label(int slot, std::string_view text, float canvasSize, const Box& box, SDL_Color color,
               bool wrap = false);
    bool Press(float windowX, float windowY, const Viewport& viewport);

    DrawCommands& out_;
    TextCache& texts_;
    std::vector<const AdOverlay*> visible_; // kept between frames
    std::string line_;                      // a label put together, kept between frames
    Viewport viewport_;
    float scale_ = 1;             // output pixels per canvas unit
    float left_ = 0, bottom_ = 0; // the canvas's corner in engine screen pixels
    float preparedScale_ = 0;     // the scale Prepare last asked the font sizes for
    bool swallowRelease_ = false;
};

} // namespace wl::desktop

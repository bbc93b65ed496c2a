#pragma once
// Shows parts of the window's new picture without swapping buffers: the parts are
// copied from the back buffer to the screen, and the back buffer keeps the whole
// picture, so the next frame need draw only what changed in it.
//
// Offered where SDL's OpenGL renderer draws through GLX on an X display whose GL
// can copy a part of the back buffer (GLX_MESA_copy_sub_buffer, as software GL
// offers), when the GL is drawn by the processor or without vsync; elsewhere the
// window swaps its buffers and draws every frame whole.
#include "DamageRegion.h"
#include "engine/platform/RgbaImage.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace wl::desktop {

class PartialPresent {
public:
    // For `window` drawn by `renderer`; nullptr, with the reason in `why`, where the
    // display cannot copy parts of the back buffer.
    static std::unique_ptr<PartialPresent> For(SDL_Window* window, SDL_Renderer* renderer,
                                               std::string* why);
    ~PartialPresent();
    PartialPresent(const PartialPresent&) = delete;
    PartialPresent& operator=(const PartialPresent&) = delete;

    // Finishes the renderer's drawing and shows the region's rectangles (output
    // pixels, origin top left) of it on the screen.
    void Present(const DamageRegion& region);
    // Whether the window on the X display has this size in pixels (a copy beyond
    // it is refused, and SDL may believe in a size the display did not grant).
    bool Fits(int width, int height) const;
    // The picture on the screen (not the one being drawn), rows from the top.
    bool ReadShown(RgbaImage& out, std::string* error);

private:
    struct Gl;
    explicit PartialPresent(std::unique_ptr<Gl> gl);
    std::unique_ptr<Gl> gl_;
};

} // namespace wl::desktop

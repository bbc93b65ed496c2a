#pragma once
// Draws textured or plain quads given by their four corners on the screen,
// into a frame's list of renderer calls (DrawCommands.h).
//
// A quad that is a rectangle (turned or mirrored or not, the usual case) is
// drawn with SDL_RenderCopyF / SDL_RenderCopyExF, the renderer's fastest path
// on every backend; a skewed one (a non-uniform scale under a turned parent)
// falls back to SDL_RenderGeometry. Plain quads use a small white texture
// tinted with their colour, so both kinds take the same path. Quads wholly
// outside the clip rectangle are skipped.
#include "DrawCommands.h"

#include <SDL.h>

#include <vector>

namespace wl::desktop {

// Pictures are drawn on whole output pixels: a picture creeping by a fraction of a
// pixel a frame (a drifting cloud, a gently pulsing sun) then looks the same from
// frame to frame until it has moved a pixel, so the window need not redraw it, and
// a still picture is not blurred across pixel edges.
//
// An upright rectangle with its edges rounded to whole pixels (neighbours stay
// seamless); one thinner than a pixel keeps its thickness.
SDL_FRect SnappedEdges(const SDL_FRect& rect);
// A turned rectangle: its unturned box on whole pixels, and its angle (degrees) in
// steps that move its corners by a pixel at most.
struct SnappedTurn {
    SDL_FRect rect;
    double angle;
};
SnappedTurn SnapTurned(const SDL_FRect& rect, double angle);

class QuadDrawer {
public:
    // The small white texture of plain quads is made on `renderer`; the quads go to `out`.
    QuadDrawer(SDL_Renderer* renderer, DrawCommands& out);
    ~QuadDrawer();
    QuadDrawer(const QuadDrawer&) = delete;
    QuadDrawer& operator=(const QuadDrawer&) = delete;

    // Corners in output pixels: bottom-left, top-left, top-right, bottom-right of the
    // picture (the texture's bottom row runs from the first corner to the last). A null
    // texture draws the quad in its colour.
    void Draw(SDL_Texture* texture, const SDL_FPoint corners[4], SDL_Color color);

    void BeginFrame(const SDL_FRect& clip);
    // Room for `quads` quads a frame, so that drawing them allocates nothing.
    void Reserve(std::size_t quads) {
        bounds_.reserve(quads);
        textures_.reserve(quads);
    }
    int Quads() const { return quads_; }
    // The bounding box and texture of every quad drawn this frame (for the bare-loop
    // comparison).
    const std::vector<SDL_FRect>& Bounds() const { return bounds_; }
    const std::vector<SDL_Texture*>& Textures() const { return textures_; }

private:
    void DrawSkewed(SDL_Texture* texture, const SDL_FPoint corners[4], SDL_Color color);

    DrawCommands& out_;
    SDL_Texture* white_ = nullptr;
    std::vector<SDL_FRect> bounds_;
    std::vector<SDL_Texture*> textures_;
    SDL_FRect clip_{0, 0, 1e9f, 1e9f};
    int quads_ = 0;
};

} // namespace wl::desktop

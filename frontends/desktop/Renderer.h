#pragma once
// Draws a world's picture into a frame's list of SDL2 renderer calls
// (DrawCommands.h): the graphics the engine's layout pass listed, in drawing order (canvas sorting
// order, then the hierarchy), with position, rotation, scale, colour and the visibility groups'
// alpha; the particles of each effect after the graphics of its sorting order; then the full-screen
// overlays (the fade controls' colours and the scene transition's cover). Everything is clipped to
// the picture; the rest of the window shows the letterbox bars.
#include "QuadDrawer.h"
#include "SpriteCache.h"
#include "TextCache.h"
#include "Viewport.h"
#include "engine/input/ViewGeometry.h"
#include "engine/ui/DrawOrder.h"

#include <SDL.h>

#include <cstddef>
#include <vector>

namespace wl {
class World;
class Transform;
class ParticleEffect;
class Text;
} // namespace wl

namespace wl::desktop {

class Renderer {
public:
    // Textures are made on `renderer`; the frame's calls go to `out`.
    Renderer(SDL_Renderer* renderer, DrawCommands& out, SpriteCache& sprites, TextCache& texts);

    void SetViewport(const Viewport& viewport);
    const Viewport& viewport() const { return viewport_; }

    // Clears the window and draws the scene (the engine's rendering phase, after the
    // layout brought the list of graphics up to date).
    void DrawScene(World& world);
    // Draws the current world's overlays over the picture (after the frame's
    // after-render callbacks, which record them).
    void DrawOverlays();
    // A scene has loaded into `world`: its labels (shown or not) get their places and
    // font sizes ahead, and the frame's lists room for all its graphics and particles.
    // Returns how many calls a frame of it records at most, for the lists kept beside.
    std::size_t PrepareScene(const World& world);

    const QuadDrawer& quads() const { return quads_; }

private:
    struct Effect {
        const ParticleEffect* effect;
        int sortingOrder;
    };
    // The size a graphic is drawn at, and its corners (output pixels) in `q`.
    DrawSize SizeOf(const DrawItem& item, SDL_FPoint q[4]) const;
    // Names a picture the frame draws that has no texture yet (SpriteCache::Want...).
    void WantPicture(const DrawItem& item);
    void DrawGraphic(const DrawItem& item);
    void DrawText(const DrawItem& item, const Text& text, float alpha);
    int PixelSizeOf(const Text& text) const; // the label's font size in output pixels
    void DrawParticles(const ParticleEffect& effect);
    void DrawEffectsUpTo(int sortingOrder);
    // The corners of a local rectangle of `t`, in output pixels (bl, tl, tr, br).
    void Corners(const Transform& t, const Rect& r, SDL_FPoint out[4]) const;
    SDL_FPoint ToOutput(const Vec3& world) const;
    void Fill(SDL_Color color);

    DrawCommands& out_;
    SpriteCache& sprites_;
    TextCache& texts_;
    QuadDrawer quads_;
    Viewport viewport_;
    ViewGeometry geometry_;
    std::vector<Effect> effects_;
    std::vector<Color> fades_;
    std::size_t nextEffect_ = 0;
};

// The soft dark colour of the letterbox bars (and of the scene transition's cover).
constexpr SDL_Color kBarColor{38, 30, 52, 255};

} // namespace wl::desktop

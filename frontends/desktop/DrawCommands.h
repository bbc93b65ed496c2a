#pragma once
// A frame's drawing as a list of SDL2 renderer calls, recorded first and then
// played on the renderer. Two frames whose lists are equal (and whose textures
// were not made again in between) look the same, so a still screen need not be
// drawn and presented again. The lists keep their memory from frame to frame:
// a steady frame allocates nothing.
//
// Two lists also tell which part of the window differs between their pictures
// (ChangesFrom), and a list can be played into a part of the window alone.
#include "DamageRegion.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace wl::desktop {

// Marks a texture none of whose pixels is even slightly transparent (its maker
// knows), so a partial Play need not draw what an untranslucent copy of it covers.
void MarkOpaque(SDL_Texture* texture);
bool IsOpaque(SDL_Texture* texture);
// Whether every alpha byte of `pixels` RGBA pixels is 255.
bool AllOpaque(const std::uint8_t* rgba, std::size_t pixels);

class DrawCommands {
public:
    DrawCommands() { commands_.reserve(512); }

    void Clear() { commands_.clear(); }
    // Room for `calls` calls, so that recording them allocates nothing.
    void Reserve(std::size_t calls) { commands_.reserve(calls); }
    void Swap(DrawCommands& other) noexcept { commands_.swap(other.commands_); }
    // SDL_RenderClear in `color`, with no clip rectangle.
    void ClearWindow(SDL_Color color);
    // SDL_RenderSetClipRect; nullptr clears it.
    void Clip(const SDL_Rect* rect);
    // SDL_RenderFillRectF in `color`, blended.
    void Fill(const SDL_FRect& rect, SDL_Color color);
    // SDL_RenderCopyF (angle 0, no flip) or SDL_RenderCopyExF of the whole texture,
    // tinted with `color`.
    void Copy(SDL_Texture* texture, const SDL_FRect& rect, SDL_Color color, double angle = 0,
              SDL_RendererFlip flip = SDL_FLIP_NONE);
    // SDL_RenderGeometry of one quad: the corners with their colour and the texture's
    // corners (bl, tl, tr, br), the texture untinted.
    void Quad(SDL_Texture* texture, const SDL_FPoint corners[4], SDL_Color color);

    // Plays the list on `renderer`.
    void Play(SDL_Renderer* renderer) const;
    // Plays the list inside `area` alone: the pixels outside it are left as they are,
    // those inside come out as Play would draw them. The list must begin by clearing
    // the window. What lies under an untranslucent fill or copy of an opaque texture
    // covering the whole area is not drawn.
    void Play(SDL_Renderer* renderer, const SDL_Rect& area) const;
    // The part of the window (of the size `out` was reset to) where this list's
    // picture may differ from that of `shown`, when both are drawn on the same
    // textures: the calls that differ, when the lists call the same kinds on the
    // same textures in the same order, apart from calls added or removed in one
    // place (less what a later opaque call hides in both); else the whole window.
    void ChangesFrom(const DrawCommands& shown, DamageRegion& out) const;
    // Whether the list begins by clearing the window with an opaque colour (what a
    // partial Play needs).
    bool StartsOpaque() const;
    bool operator==(const DrawCommands& other) const;
    std::size_t Size() const { return commands_.size(); }

private:
    enum class Kind : Sint32 { ClearWindow, Clip, NoClip, Fill, Copy, CopyEx, Quad };
    // Plain numbers without padding, so lists compare byte for byte.
    struct Command {
        SDL_Texture* texture = nullptr;
        double angle = 0;
        float v[8] = {};  // a rectangle (x, y, w, h) or four corners
        Uint32 color = 0; // r, g, b, a
        Kind kind = Kind::Fill;
        Sint32 flip = 0;
        Sint32 unused = 0;
    };
    static_assert(sizeof(Command) == 8 + 8 + 32 + 16);
    Command& Add(Kind kind, SDL_Color color);
    // The output pixels a call may change (for a clip: those it decides on), within `window`.
    static SDL_Rect BoxOf(const Command& c, const SDL_Rect& window);
    // Plays one call that draws (not a clear or a clip).
    static void Draw(SDL_Renderer* renderer, const Command& c);
    // The last call of the list whose picture hides everything before it in `area`
    // (0 when there is none), and the clip in force there.
    std::size_t HiddenBefore(const SDL_Rect& area, SDL_Rect* clip) const;
    // The calls that paint every pixel of `inside` regardless of what was under them:
    // untranslucent fills and copies of opaque textures, within their clip (the
    // last kMaxCovers of them).
    struct Cover {
        std::ptrdiff_t index;
        SDL_Rect inside;
    };
    static constexpr std::size_t kMaxCovers = 16;
    struct Covers {
        Cover list[kMaxCovers];
        std::size_t count = 0;
    };
    void FindCovers(const SDL_Rect& window, Covers& out) const;
    // The clip rectangle in force while walking a list (the window when there is none).
    struct ClipInForce {
        explicit ClipInForce(const SDL_Rect& w) : window(w), clip(w) {}
        void After(const Command& c);
        // The pixels `c`, made here, may change.
        SDL_Rect BoxOf(const Command& c) const;
        SDL_Rect window, clip;
    };
    static bool SameShape(const Command& a, const Command& b) {
        return a.kind == b.kind && a.texture == b.texture;
    }

    std::vector<Command> commands_;
};

} // namespace wl::desktop

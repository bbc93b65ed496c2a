#pragma once
// A frame's drawing as a list of SDL2 renderer calls, recorded first and then
// played on the renderer. Two frames whose lists are equal (and whose textures
// were not made again in between) look the same, so a still screen need not be
// drawn and presented again. The lists keep their memory from frame to frame:
// a steady frame allocates nothing.
#include <SDL.h>

#include <vector>

namespace wl::desktop {

class DrawCommands {
public:
    DrawCommands() { commands_.reserve(512); }

    void Clear() { commands_.clear(); }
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

    std::vector<Command> commands_;
};

} // namespace wl::desktop

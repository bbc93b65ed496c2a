#include "DrawCommands.h"

#include <cstring>

namespace wl::desktop {
namespace {
Uint32 Pack(SDL_Color c) {
    return static_cast<Uint32>(c.r) | static_cast<Uint32>(c.g) << 8 |
           static_cast<Uint32>(c.b) << 16 | static_cast<Uint32>(c.a) << 24;
}
SDL_Color Unpack(Uint32 c) {
    return {static_cast<Uint8>(c), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c >> 16),
            static_cast<Uint8>(c >> 24)};
}
} // namespace

DrawCommands::Command& DrawCommands::Add(Kind kind, SDL_Color color) {
    Command& c = commands_.emplace_back();
    c.kind = kind;
    c.color = Pack(color);
    return c;
}

void DrawCommands::ClearWindow(SDL_Color color) {
    Add(Kind::ClearWindow, color);
}

void DrawCommands::Clip(const SDL_Rect* rect) {
    if (!rect) {
        Add(Kind::NoClip, {});
        return;
    }
    Command& c = Add(Kind::Clip, {});
    c.v[0] = static_cast<float>(rect->x);
    c.v[1] = static_cast<float>(rect->y);
    c.v[2] = static_cast<float>(rect->w);
    c.v[3] = static_cast<float>(rect->h);
}

void DrawCommands::Fill(const SDL_FRect& rect, SDL_Color color) {
    Command& c = Add(Kind::Fill, color);
    c.v[0] = rect.x;
    c.v[1] = rect.y;
    c.v[2] = rect.w;
    c.v[3] = rect.h;
}

void DrawCommands::Copy(SDL_Texture* texture, const SDL_FRect& rect, SDL_Color color, double angle,
                        SDL_RendererFlip flip) {
    Command& c = Add(angle == 0 && flip == SDL_FLIP_NONE ? Kind::Copy : Kind::CopyEx, color);
    c.texture = texture;
    c.angle = angle;
    c.flip = flip;
    c.v[0] = rect.x;
    c.v[1] = rect.y;
    c.v[2] = rect.w;
    c.v[3] = rect.h;
}

void DrawCommands::Quad(SDL_Texture* texture, const SDL_FPoint corners[4], SDL_Color color) {
    Command& c = Add(Kind::Quad, color);
    c.texture = texture;
    for (int i = 0; i < 4; ++i) {
        c.v[2 * i] = corners[i].x;
        c.v[2 * i + 1] = corners[i].y;
    }
}

void DrawCommands::Play(SDL_Renderer* renderer) const {
    static constexpr SDL_FPoint kUv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    for (const Command& c : commands_) {
        const SDL_Color color = Unpack(c.color);
        const SDL_FRect rect{c.v[0], c.v[1], c.v[2], c.v[3]};
        switch (c.kind) {
        case Kind::ClearWindow:
            SDL_RenderSetClipRect(renderer, nullptr);
            SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
            SDL_RenderClear(renderer);
            break;
        case Kind::Clip: {
            const SDL_Rect r{static_cast<int>(c.v[0]), static_cast<int>(c.v[1]),
                             static_cast<int>(c.v[2]), static_cast<int>(c.v[3])};
            SDL_RenderSetClipRect(renderer, &r);
            break;
        }
        case Kind::NoClip:
            SDL_RenderSetClipRect(renderer, nullptr);
            break;
        case Kind::Fill:
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
            SDL_RenderFillRectF(renderer, &rect);
            break;
        case Kind::Copy:
        case Kind::CopyEx:
            SDL_SetTextureColorMod(c.texture, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(c.texture, color.a);
            if (c.kind == Kind::Copy)
                SDL_RenderCopyF(renderer, c.texture, nullptr, &rect);
            else
                SDL_RenderCopyExF(renderer, c.texture, nullptr, &rect, c.angle, nullptr,
                                  static_cast<SDL_RendererFlip>(c.flip));
            break;
        case Kind::Quad: {
            SDL_Vertex vertices[4];
            for (int i = 0; i < 4; ++i)
                vertices[i] = {{c.v[2 * i], c.v[2 * i + 1]}, color, kUv[i]};
            SDL_SetTextureColorMod(c.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(c.texture, 255);
            SDL_RenderGeometry(renderer, c.texture, vertices, 4, kIndices, 6);
            break;
        }
        }
    }
}

bool DrawCommands::operator==(const DrawCommands& other) const {
    return commands_.size() == other.commands_.size() &&
           (commands_.empty() || std::memcmp(commands_.data(), other.commands_.data(),
                                             commands_.size() * sizeof(Command)) == 0);
}

} // namespace wl::desktop

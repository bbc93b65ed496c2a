#include "QuadDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace wl::desktop {
namespace {
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr int kWhiteSide = 4;
} // namespace

QuadDrawer::QuadDrawer(SDL_Renderer* renderer, DrawCommands& out) : out_(out) {
    white_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                               kWhiteSide, kWhiteSide);
    if (white_) {
        const std::vector<std::uint8_t> pixels(kWhiteSide * kWhiteSide * 4, 255);
        SDL_UpdateTexture(white_, nullptr, pixels.data(), kWhiteSide * 4);
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
        MarkOpaque(white_);
    }
}

QuadDrawer::~QuadDrawer() {
    if (white_) SDL_DestroyTexture(white_);
}

void QuadDrawer::BeginFrame(const SDL_FRect& clip) {
    clip_ = clip;
    bounds_.clear();
    textures_.clear();
    quads_ = 0;
}

void QuadDrawer::Draw(SDL_Texture* texture, const SDL_FPoint c[4], SDL_Color color) {
    const float minX = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    const float maxX = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    const float minY = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    const float maxY = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    if (maxX < clip_.x || minX > clip_.x + clip_.w || maxY < clip_.y || minY > clip_.y + clip_.h)
        return;
    if (maxX - minX < 0.01f || maxY - minY < 0.01f) return;
    if (!texture) texture = white_;
    if (!texture) return;
    bounds_.push_back({minX, minY, maxX - minX, maxY - minY});
    textures_.push_back(texture);
    ++quads_;

    // u runs along the picture's bottom edge, v up its left edge (screen y points down).
    const float ux = c[3].x - c[0].x, uy = c[3].y - c[0].y;
    const float vx = c[1].x - c[0].x, vy = c[1].y - c[0].y;
    const float w = std::hypot(ux, uy), h = std::hypot(vx, vy);
    if (std::abs(ux * vx + uy * vy) > 1e-3f * w * h) {
        DrawSkewed(texture, c, color);
        return;
    }
    // A mirrored picture is its rectangle turned the other way with a horizontal flip.
    const bool mirrored = ux * vy - uy * vx > 0;
    const double angle = mirrored ? std::atan2(-uy, -ux) * kRadiansToDegrees
                                  : std::atan2(uy, ux) * kRadiansToDegrees;
    const float cx = c[0].x + (ux + vx) / 2, cy = c[0].y + (uy + vy) / 2;
    if (!mirrored && std::abs(angle) < 1e-3) {
        out_.Copy(texture, SnappedEdges({cx - w / 2, cy - h / 2, w, h}), color);
        return;
    }
    const SnappedTurn turn = SnapTurned({cx - w / 2, cy - h / 2, w, h}, angle);
    out_.Copy(texture, turn.rect, color, turn.angle,
              mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

SDL_FRect SnappedEdges(const SDL_FRect& r) {
    const float x0 = std::round(r.x), y0 = std::round(r.y);
    const float x1 = std::round(r.x + r.w), y1 = std::round(r.y + r.h);
    // A picture thinner than a pixel keeps its size (a hairline stays visible).
    const float w = r.w >= 1 ? x1 - x0 : r.w, h = r.h >= 1 ? y1 - y0 : r.h;
    return {x0, y0, w, h};
}

SnappedTurn SnapTurned(const SDL_FRect& r, double angle) {
    const float w = r.w >= 1 ? std::round(r.w) : r.w, h = r.h >= 1 ? std::round(r.h) : r.h;
    const float x = std::round(r.x + (r.w - w) / 2), y = std::round(r.y + (r.h - h) / 2);
    // Steps of the angle that move the corners by a pixel at most: a slow turn then
    // changes the picture every few frames, never by a visible jump.
    const double radius = std::max(1.0, std::hypot(static_cast<double>(w), h) / 2);
    const double step = kRadiansToDegrees / radius;
    return {{x, y, w, h}, std::round(angle / step) * step};
}

void QuadDrawer::DrawSkewed(SDL_Texture* texture, const SDL_FPoint c[4], SDL_Color color) {
    out_.Quad(texture, c, color);
}

} // namespace wl::desktop

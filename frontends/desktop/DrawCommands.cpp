/*
 * Records a frame's renderer calls as fixed-size commands, plays them in order, whole or cut to
 * one area, and works out where two recordings may draw differently. Clip calls are state that
 * later calls depend on, so the analysis walks a list from the front with a ClipInForce,
 * consulting it before it steps over each call. ChangesFrom pairs up two lists, boxes the calls
 * that differ and drops boxes that an identical opaque call paints over later. Textures are held
 * as bare pointers and must still exist when a list is played.
 */
#include "DrawCommands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace wl::desktop {
namespace {
// Red sits in the lowest byte and alpha in the highest: {255, 0, 0, 128} packs to 0x800000FF.
// Unpack must mirror this order.
Uint32 Pack(SDL_Color c) {
    return static_cast<Uint32>(c.r) | static_cast<Uint32>(c.g) << 8 |
           static_cast<Uint32>(c.b) << 16 | static_cast<Uint32>(c.a) << 24;
}
SDL_Color Unpack(Uint32 c) {
    return {static_cast<Uint8>(c), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c >> 16),
            static_cast<Uint8>(c >> 24)};
}

constexpr double kDegreesToRadians = 0.017453292519943295;

// The whole pixels around a box of output coordinates within `window`: a pixel is
// drawn when its centre lies inside, and filtering reaches no further than the
// geometry, so one pixel more on each side is ample.
SDL_Rect Around(float x0, float y0, float x1, float y1, const SDL_Rect& window) {
    // Clamped while still a float, since converting a float beyond int's range is undefined. One
    // pixel of slack past the window is enough, as the intersection cuts the result to it.
    const auto clampX = [&](float v) {
        return std::clamp(v, static_cast<float>(window.x - 1),
                          static_cast<float>(window.x + window.w + 1));
    };
    const auto clampY = [&](float v) {
        return std::clamp(v, static_cast<float>(window.y - 1),
                          static_cast<float>(window.y + window.h + 1));
    };
    // Rounds outwards and then adds the spare pixel: a span from 10.5 to 20.5 becomes left 9,
    // right 22.
    const int left = static_cast<int>(std::floor(clampX(x0))) - 1;
    const int top = static_cast<int>(std::floor(clampY(y0))) - 1;
    const int right = static_cast<int>(std::ceil(clampX(x1))) + 1;
    const int bottom = static_cast<int>(std::ceil(clampY(y1))) + 1;
    return Intersection({left, top, right - left, bottom - top}, window);
}
} // namespace

// Fields the caller does not set keep their zero defaults, which the byte comparisons rely on. The
// reference is good until the next Add, which may move the vector's storage.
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
    // Whole numbers up to 16777216 pass through float exactly, so ClipRectOf gets back the
    // rectangle given here.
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
    // The kind decides more than the SDL call: HiddenBefore and FindCovers accept a plain Copy as
    // covering its rectangle, which a turned one need not fill. A sprite that starts turning
    // therefore changes shape for ChangesFrom too.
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

namespace {
SDL_Rect ClipRectOf(const float v[8]) {
    return {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
            static_cast<int>(v[3])};
}

char opaqueMark; // the user data of opaque textures
} // namespace

// The mark is the address of opaqueMark, whose value is not used. It occupies the texture's single
// user data slot, so storing anything else there removes the mark.
void MarkOpaque(SDL_Texture* texture) {
    if (texture) SDL_SetTextureUserData(texture, &opaqueMark);
}

bool IsOpaque(SDL_Texture* texture) {
    return texture && SDL_GetTextureUserData(texture) == &opaqueMark;
}

bool AllOpaque(const std::uint8_t* rgba, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i)
        if (rgba[i * 4 + 3] != 255) return false;
    return true;
}

// Walks the whole list so that the last covering call wins. A result of 0 means playing from the
// start, whether nothing covers the area or the first call does.
std::size_t DrawCommands::HiddenBefore(const SDL_Rect& area, SDL_Rect* clip) const {
    std::size_t hidden = 0;
    ClipInForce within(area);
    *clip = area;
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        const SDL_Rect& in = within.clip;
        switch (c.kind) {
        case Kind::Fill:
        case Kind::Copy: {
            // Every pixel centre of the area lies inside the fill or copy, which draws
            // there its colour or its texture's pixels unblended with what was under them.
            const float* v = c.v;
            // The clip was already cut to the area, so equality means it lets all of the area
            // through. With an area of 50 by 50 at (100, 100), a fill of 80 by 80 at (90, 90)
            // qualifies: it spans 90 to 170 both ways.
            if (in.x == area.x && in.y == area.y && in.w == area.w && in.h == area.h &&
                Unpack(c.color).a == 255 && (c.kind == Kind::Fill || IsOpaque(c.texture)) &&
                v[0] <= area.x && v[1] <= area.y && v[0] + v[2] >= area.x + area.w &&
                v[1] + v[3] >= area.y + area.h) {
                hidden = i;
                *clip = in;
            }
            break;
        }
        default:
            break;
        }
        within.After(c);
    }
    return hidden;
}

void DrawCommands::Play(SDL_Renderer* renderer) const {
    for (const Command& c : commands_) {
        switch (c.kind) {
        case Kind::ClearWindow: {
            const SDL_Color color = Unpack(c.color);
            // A clear also ends the clip in force, as ClipInForce::After assumes; calls recorded
            // after it draw unclipped until the next Clip.
            SDL_RenderSetClipRect(renderer, nullptr);
            SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
            SDL_RenderClear(renderer);
            break;
        }
        case Kind::Clip: {
            const SDL_Rect r = ClipRectOf(c.v);
            SDL_RenderSetClipRect(renderer, &r);
            break;
        }
        case Kind::NoClip:
            SDL_RenderSetClipRect(renderer, nullptr);
            break;
        default:
            Draw(renderer, c);
        }
    }
}

void DrawCommands::Play(SDL_Renderer* renderer, const SDL_Rect& area) const {
    // The frame's own clip rectangles are cut down to the area; calls wholly outside
    // what is left are skipped.
    SDL_Rect clip = area;
    // An empty result is kept in `clip` but not sent to the renderer. The renderer's older clip
    // does no harm then, because the default case below skips drawing while `clip` is empty.
    const auto setClip = [&](const SDL_Rect& r) {
        clip = Intersection(r, area);
        if (!IsEmpty(clip)) SDL_RenderSetClipRect(renderer, &clip);
    };
    const std::size_t first = HiddenBefore(area, &clip);
    // Starting midway skips the clear and the clip calls before it, so the clip they had set up is
    // restored here. Starting at 0, the leading clear sets it instead.
    if (first > 0) setClip(clip);
    for (std::size_t i = first; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        switch (c.kind) {
        case Kind::ClearWindow: {
            // SDL_RenderClear ignores the clip rectangle; an unblended fill of the
            // area gives the same pixels.
            const SDL_Color color = Unpack(c.color);
            setClip(area);
            const SDL_FRect r{static_cast<float>(area.x), static_cast<float>(area.y),
                              static_cast<float>(area.w), static_cast<float>(area.h)};
            // Blending is off so that the fill replaces the old pixels even when the colour is
            // translucent, as a clear would.
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
            SDL_RenderFillRectF(renderer, &r);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            break;
        }
        case Kind::Clip:
            setClip(ClipRectOf(c.v));
            break;
        case Kind::NoClip:
            setClip(area);
            break;
        default:
            if (!IsEmpty(clip) && !IsEmpty(BoxOf(c, clip))) Draw(renderer, c);
        }
    }
}

void DrawCommands::Draw(SDL_Renderer* renderer, const Command& c) {
    // Texture corners in the order of the quad's corners: bottom left, top left, top right, bottom
    // right. The bottom has v = 1 because texture rows run downwards.
    static constexpr SDL_FPoint kUv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    // Two triangles that share the diagonal from bottom left to top right.
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    const SDL_Color color = Unpack(c.color);
    const SDL_FRect rect{c.v[0], c.v[1], c.v[2], c.v[3]};
    switch (c.kind) {
    case Kind::Fill:
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer, &rect);
        break;
    case Kind::Copy:
    case Kind::CopyEx:
        // Tint and alpha are state of the texture and outlast the call, so each copy sets both;
        // otherwise it would take on the tint of the previous copy of that texture.
        SDL_SetTextureColorMod(c.texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(c.texture, color.a);
        // The null centre turns the picture about the middle of its rectangle, which BoxOf counts
        // on.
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
    default:
        break;
    }
}

SDL_Rect DrawCommands::BoxOf(const Command& c, const SDL_Rect& window) {
    const float* v = c.v;
    switch (c.kind) {
    case Kind::ClearWindow:
    case Kind::NoClip:
        return window;
    case Kind::Clip:
        return Intersection(ClipRectOf(v), window);
    case Kind::Fill:
    case Kind::Copy:
        return Around(v[0], v[1], v[0] + v[2], v[1] + v[3], window);
    case Kind::CopyEx: {
        // Turned about its centre.
        const double a = c.angle * kDegreesToRadians;
        const float cos = static_cast<float>(std::abs(std::cos(a)));
        const float sin = static_cast<float>(std::abs(std::sin(a)));
        const float hw = v[2] / 2, hh = v[3] / 2;
        const float cx = v[0] + hw, cy = v[1] + hh;
        // Half the width and height of the upright box around the turned rectangle. For 100 by 20
        // at (0, 0) turned 90 degrees, ex is 10 and ey 50 about the centre (50, 10), giving x 40
        // to 60 and y -40 to 60. Flipping does not alter it.
        const float ex = hw * cos + hh * sin, ey = hw * sin + hh * cos;
        return Around(cx - ex, cy - ey, cx + ex, cy + ey, window);
    }
    case Kind::Quad:
        return Around(std::min({v[0], v[2], v[4], v[6]}), std::min({v[1], v[3], v[5], v[7]}),
                      std::max({v[0], v[2], v[4], v[6]}), std::max({v[1], v[3], v[5], v[7]}),
                      window);
    }
    return window;
}

bool DrawCommands::StartsOpaque() const {
    return !commands_.empty() && commands_.front().kind == Kind::ClearWindow &&
           Unpack(commands_.front().color).a == 255;
}

void DrawCommands::ChangesFrom(const DrawCommands& shown, DamageRegion& out) const {
    const SDL_Rect window = out.window();
    const std::vector<Command>& now = commands_;
    const std::vector<Command>& old = shown.commands_;
    const std::size_t n = now.size(), m = old.size(), common = std::min(n, m);
    // The calls alike in shape at the start and at the end of both lists; those
    // between were added or removed (or changed in shape).
    std::size_t prefix = 0;
    // From old A B C D to new A B X C D, prefix and suffix are both 2 and X alone is left between.
    while (prefix < common && SameShape(now[prefix], old[prefix]))
        ++prefix;
    std::size_t suffix = 0;
    // Counting the prefix in the limit keeps a call from being paired twice: for old A and new A A
    // the prefix takes the one pair and the suffix stays 0.
    while (prefix + suffix < common && SameShape(now[n - 1 - suffix], old[m - 1 - suffix]))
        ++suffix;
    const auto same = [](const Command& a, const Command& b) {
        return std::memcmp(&a, &b, sizeof(Command)) == 0;
    };

    // A change that a later call hides in both pictures (the same call, painting
    // all of it over whatever lies under it) does not show.
    Covers nowCovers, oldCovers;
    FindCovers(window, nowCovers);
    shown.FindCovers(window, oldCovers);
    // The index in the old list of the call paired with call j of this one, or -1 for a call in
    // the middle. With n = 5, m = 4 and a suffix of 2, j = 3 gives 2.
    const auto pairOf = [&](std::ptrdiff_t j) -> std::ptrdiff_t {
        const auto p = static_cast<std::ptrdiff_t>(prefix);
        const auto s = static_cast<std::ptrdiff_t>(suffix);
        const auto nn = static_cast<std::ptrdiff_t>(n), mm = static_cast<std::ptrdiff_t>(m);
        if (j < p) return j;
        if (j >= nn - s) return j - nn + mm;
        return -1;
    };
    const auto contains = [](const SDL_Rect& outer, const SDL_Rect& inner) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
               inner.y + inner.h <= outer.y + outer.h;
    };
    // A cover counts when it comes after the change in both lists, is byte for byte the same call
    // in both and contains the box in both.
    const auto hidden = [&](const SDL_Rect& box, std::ptrdiff_t iNow, std::ptrdiff_t iOld) {
        for (std::size_t k = 0; k < std::min(nowCovers.count, kMaxCovers); ++k) {
            const Cover& c = nowCovers.list[k];
            if (c.index <= iNow || !contains(c.inside, box)) continue;
            const std::ptrdiff_t j = pairOf(c.index);
            // iOld is at least -1, so an unpaired cover (-1) is dropped here before j is used as
            // an index.
            if (j <= iOld ||
                !same(now[static_cast<std::size_t>(c.index)], old[static_cast<std::size_t>(j)]))
                continue;
            // The same call may cover less in the old picture, where another clip may have been in
            // force, so its old extent is checked separately.
            for (std::size_t l = 0; l < std::min(oldCovers.count, kMaxCovers); ++l)
                if (oldCovers.list[l].index == j && contains(oldCovers.list[l].inside, box))
                    return true;
        }
        return false;
    };
    const auto add = [&](const SDL_Rect& box, std::ptrdiff_t iNow, std::ptrdiff_t iOld) {
        if (!IsEmpty(box) && !hidden(box, iNow, iOld)) out.Add(box);
    };

    // A call changes pixels only inside the clip in force where it is made.
    ClipInForce nowClip(window), oldClip(window);
    // Both boxes are needed: a sprite that moved must be wiped from its old place and drawn at its
    // new one. For a changed clip they are the old and new clip rectangles, outside which neither
    // list's following calls can draw.
    const auto changed = [&](std::size_t iNow, std::size_t iOld) {
        if (!same(now[iNow], old[iOld])) {
            const auto a = static_cast<std::ptrdiff_t>(iNow), b = static_cast<std::ptrdiff_t>(iOld);
            add(nowClip.BoxOf(now[iNow]), a, b);
            add(oldClip.BoxOf(old[iOld]), a, b);
        }
        // Both clips advance even when the calls are equal, and after the boxes are taken, since a
        // call is bounded by the clip set before it.
        nowClip.After(now[iNow]);
        oldClip.After(old[iOld]);
    };
    for (std::size_t i = 0; i < prefix && !out.Whole(); ++i)
        changed(i, i);
    // A clip among the added or removed calls changes what the calls after it may
    // draw: all of the window may differ.
    const auto before = static_cast<std::ptrdiff_t>(prefix) - 1;
    // For a call without a partner, the index on the other side is the last call of the prefix (-1
    // if there is none), so covers from the common suffix can still hide it.
    const auto added = [&](const Command& c, ClipInForce& clip, std::ptrdiff_t iNow,
                           std::ptrdiff_t iOld) {
        if (c.kind == Kind::ClearWindow || c.kind == Kind::Clip || c.kind == Kind::NoClip)
            out.AddWhole();
        else
            add(clip.BoxOf(c), iNow, iOld);
    };
    ClipInForce oldMiddle = oldClip;
    for (std::size_t i = prefix; i < n - suffix && !out.Whole(); ++i) {
        added(now[i], nowClip, static_cast<std::ptrdiff_t>(i), before);
        nowClip.After(now[i]);
    }
    // Removed calls matter as much as added ones: the pixels they left have to be drawn again
    // without them.
    for (std::size_t i = prefix; i < m - suffix && !out.Whole(); ++i) {
        added(old[i], oldMiddle, before, static_cast<std::ptrdiff_t>(i));
        oldMiddle.After(old[i]);
    }
    oldClip = oldMiddle;
    // Counts down from the suffix length so that the pairs still come in list order, which the
    // clips need: with n = 5, m = 4 and a suffix of 2 they are (3, 2) and (4, 3).
    for (std::size_t i = suffix; i >= 1 && !out.Whole(); --i)
        changed(n - i, m - i);
}

void DrawCommands::ClipInForce::After(const Command& c) {
    switch (c.kind) {
    case Kind::ClearWindow:
    case Kind::NoClip:
        clip = window;
        break;
    case Kind::Clip:
        // A new clip replaces the one before it rather than narrowing it, as in SDL.
        clip = Intersection(ClipRectOf(c.v), window);
        break;
    default:
        break;
    }
}

SDL_Rect DrawCommands::ClipInForce::BoxOf(const Command& c) const {
    const bool drawing =
        c.kind != Kind::ClearWindow && c.kind != Kind::Clip && c.kind != Kind::NoClip;
    // Clears and clips are measured against the window, as the clip in force does not limit them.
    return DrawCommands::BoxOf(c, drawing ? clip : window);
}

void DrawCommands::FindCovers(const SDL_Rect& window, Covers& out) const {
    out.count = 0;
    ClipInForce within(window);
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        const SDL_Rect& clip = within.clip;
        switch (c.kind) {
        case Kind::Fill:
        case Kind::Copy: {
            if (Unpack(c.color).a != 255 || (c.kind == Kind::Copy && !IsOpaque(c.texture))) break;
            // The whole pixels inside the rectangle.
            const float* v = c.v;
            // Rounds inwards, the opposite of Around, because a cover must not claim a pixel it
            // paints in part: 10.2 to 20.7 gives pixels 11 up to but not including 20.
            const int x0 = static_cast<int>(std::ceil(std::max(v[0], -1.0f)));
            const int y0 = static_cast<int>(std::ceil(std::max(v[1], -1.0f)));
            const int x1 = static_cast<int>(std::floor(std::min(v[0] + v[2], 1e8f)));
            const int y1 = static_cast<int>(std::floor(std::min(v[1] + v[3], 1e8f)));
            const SDL_Rect inside = Intersection({x0, y0, x1 - x0, y1 - y0}, clip);
            if (IsEmpty(inside)) break;
            // Works as a ring: the seventeenth cover overwrites the first while count runs on, so
            // readers limit it to kMaxCovers. A forgotten cover merely leaves more to redraw.
            out.list[out.count++ % kMaxCovers] = {static_cast<std::ptrdiff_t>(i), inside};
            break;
        }
        default:
            break;
        }
        within.After(c);
    }
}

// Bytes are compared, not numbers, so 0.0 and -0.0 count as different. Empty lists are settled
// first because their data pointer may be null, which memcmp must not be given.
bool DrawCommands::operator==(const DrawCommands& other) const {
    return commands_.size() == other.commands_.size() &&
           (commands_.empty() || std::memcmp(commands_.data(), other.commands_.data(),
                                             commands_.size() * sizeof(Command)) == 0);
}

} // namespace wl::desktop

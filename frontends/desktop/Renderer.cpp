/*
 * Turns the world's graphics, labels and particles into a frame's list of draw calls. SetViewport
 * comes first, then DrawScene, which takes the camera's geometry that the conversions to pixels
 * rely on, requests the missing pictures together, and merges graphics and particle effects by
 * sorting order. DrawOverlays comes last: it covers the picture with the fades and lifts the clip
 * that DrawScene set. PrepareScene runs apart from a frame and makes room in the lists beforehand.
 * Quads, fills and clips go into the same DrawCommands, so the order of the calls is the order of
 * drawing.
 */
#include "Renderer.h"

#include "engine/anim/AnimationModule.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Screen.h"
#include "engine/scene/SceneTransition.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiModule.h"
#include "game/shell/ScreenFadeControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wl::desktop {
namespace {
// Below this, Byte would give 0 anyway: 255 / 512 is about 0.498 and rounds down.
constexpr float kInvisible = 1.0f / 512; // alpha below this draws nothing

Uint8 Byte(float v) {
    // Clamped first, because 1.2 would become 306 and wrap to 50 in eight bits; 0.5 gives 128.
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

SDL_Color ToSdl(const Color& c, float alpha) {
    // The colour's own alpha is not used: `alpha` must already include it, along with any alpha
    // from above.
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(alpha)};
}

float Distance(SDL_FPoint a, SDL_FPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

LineAlign HorizontalOf(TextAlignment a) {
    switch (a) {
    case TextAlignment::UpperLeft:
    case TextAlignment::MiddleLeft:
    case TextAlignment::LowerLeft:
        return LineAlign::Left;
    case TextAlignment::UpperRight:
    case TextAlignment::MiddleRight:
    case TextAlignment::LowerRight:
        return LineAlign::Right;
    default:
        return LineAlign::Center;
    }
}

// 1 for the upper row, 0.5 for the middle, 0 for the lower.
float VerticalOf(TextAlignment a) {
    switch (a) {
    case TextAlignment::UpperLeft:
    case TextAlignment::UpperCenter:
    case TextAlignment::UpperRight:
        return 1;
    case TextAlignment::LowerLeft:
    case TextAlignment::LowerCenter:
    case TextAlignment::LowerRight:
        return 0;
    default:
        return 0.5f;
    }
}
// The fade overlays drawn this frame, into a list kept between frames where the
// game offers that form of the call.
template <class Fade = wardlark::ScreenFadeControl> void DrawnFades(std::vector<Color>& out) {
    // Fade is a template parameter so that a missing form makes the test false instead of failing
    // to compile. The first form fills the list in place, the second replaces it.
    if constexpr (requires { Fade::DrawnOverlays(out); })
        Fade::DrawnOverlays(out);
    else
        out = Fade::DrawnOverlays();
}
} // namespace

Renderer::Renderer(SDL_Renderer* renderer, DrawCommands& out, SpriteCache& sprites,
                   TextCache& texts)
    : out_(out), sprites_(sprites), texts_(texts), quads_(renderer, out) {
    effects_.reserve(64);
}

void Renderer::SetViewport(const Viewport& viewport) {
    viewport_ = viewport;
}

SDL_FPoint Renderer::ToOutput(const Vec3& world) const {
    // Uses geometry_ and viewport_ as they stand, so both must be current before anything is
    // placed.
    const Vec3 s = geometry_.WorldToScreen(world);
    const Vec2 o = viewport_.ScreenToOutput({s.x, s.y});
    return {o.x, o.y};
}

void Renderer::Corners(const Transform& t, const Rect& r, SDL_FPoint out[4]) const {
    // The transform is affine, so three corners give the fourth.
    out[0] = ToOutput(t.TransformPoint({r.min.x, r.min.y, 0}));
    // The order is bottom-left, top-left, top-right, bottom-right, as QuadDrawer expects. With
    // corners 0, 1 and 3 at (10,40), (10,20) and (50,40), corner 2 comes out at (50,20).
    out[1] = ToOutput(t.TransformPoint({r.min.x, r.max().y, 0}));
    out[3] = ToOutput(t.TransformPoint({r.max().x, r.min.y, 0}));
    out[2] = {out[1].x + out[3].x - out[0].x, out[1].y + out[3].y - out[0].y};
}

void Renderer::DrawScene(World& world) {
    // One copy for the whole frame, so everything in it is placed by the same camera.
    geometry_ = Camera::Geometry();
    out_.ClearWindow(kBarColor);
    const SDL_Rect clip{viewport_.picture.x, viewport_.PictureTop(), viewport_.picture.width,
                        viewport_.picture.height};
    // Still set when this method returns; DrawOverlays removes it.
    out_.Clip(&clip);
    quads_.BeginFrame({static_cast<float>(clip.x), static_cast<float>(clip.y),
                       static_cast<float>(clip.w), static_cast<float>(clip.h)});

    // The engine's user-interface module laid the world out in this rendering phase
    // before this hook; its list is the one the pointer routing reads too.
    const std::vector<DrawItem>& items = world.Module<UiModule>().drawList();

    // The effects with particles to show, by sorting order, then in hierarchy order.
    effects_.clear();
    nextEffect_ = 0;
    for (const ParticleEffect* e : world.Module<AnimationModule>().ParticleEffects())
        if (e && e->isActiveAndEnabled() && e->LiveParticleCount() > 0)
            effects_.push_back({e, SortingOrderOf(e->gameObject())});
    std::sort(effects_.begin(), effects_.end(), [](const Effect& a, const Effect& b) {
        // Effects of equal order need the hierarchy as a tie-break, since std::sort does not keep
        // their original order.
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return DrawnBefore(a.effect->gameObject(), b.effect->gameObject());
    });

    // The pictures of a new scene are rasterised together before it is drawn.
    for (const DrawItem& item : items)
        WantPicture(item);
    sprites_.Prepare();

    for (const DrawItem& item : items) {
        // The -1 puts an effect above the graphics of its own order. With graphics at 0, 0 and 5
        // and effects at 0 and 3, both effects are drawn just before the graphic at 5. This relies
        // on the items coming in rising order.
        DrawEffectsUpTo(item.sortingOrder - 1);
        DrawGraphic(item);
    }
    // Effects at or above the last graphic's order are still waiting, or all of them when there
    // are no graphics.
    DrawEffectsUpTo(std::numeric_limits<int>::max());
}

int Renderer::PixelSizeOf(const Text& text) const {
    // PrepareScene and DrawText both size labels through this, so a label is prepared at the size
    // it is drawn at while the scale stays the same. Font size 24 at 1.5 pixels a unit gives 36.
    return static_cast<int>(
        std::lround(static_cast<float>(text.fontSize) * geometry_.PixelsPerCanvasUnit()));
}

std::size_t Renderer::PrepareScene(const World& world) {
    texts_.UnpinLabels();
    std::size_t calls = 0;
    for (const Graphic* g : world.FindAll<Graphic>(true)) {
        ++calls;
        if (const auto* text = dynamic_cast<const Text*>(g))
            texts_.PrepareLabel(text, text->text.size(), PixelSizeOf(*text));
    }
    const std::vector<ParticleEffect*> effects = world.FindAll<ParticleEffect>(true);
    // Each particle is a quad of its own, so an effect counts with its maximum, and a negative one
    // as 0. 40 graphics with effects of 100 and -1 give 140, and 396 with the allowance below.
    for (const ParticleEffect* e : effects)
        calls += static_cast<std::size_t>(std::max(e->maxParticles, 0));
    // The window's clear, the clips, the overlays and the services' ads beside them.
    calls += 256;
    quads_.Reserve(calls);
    effects_.reserve(effects.size());
    out_.Reserve(calls);
    return calls;
}

void Renderer::DrawEffectsUpTo(int sortingOrder) {
    // nextEffect_ only moves forward, so an effect is drawn once a frame; DrawScene sets it back
    // to 0.
    while (nextEffect_ < effects_.size() && effects_[nextEffect_].sortingOrder <= sortingOrder)
        DrawParticles(*effects_[nextEffect_++].effect);
}

DrawSize Renderer::SizeOf(const DrawItem& item, SDL_FPoint q[4]) const {
    // Also leaves the corners in `q`, which DrawGraphic goes on to draw with.
    Corners(item.graphic->gameObject().transform(), item.rect, q);
    const float sigma = geometry_.PixelsPerCanvasUnit();
    // The first pair is measured along the quad's edges, so turning a picture does not change its
    // size. The second ignores the transform: a width of 100 at 2 pixels a unit is 200, even while
    // a scale of 0.5 shows it 100 wide.
    return {Distance(q[0], q[3]), Distance(q[0], q[1]), item.rect.size.x * sigma,
            item.rect.size.y * sigma};
}

void Renderer::WantPicture(const DrawItem& item) {
    const Graphic& g = *item.graphic;
    // The same test as in DrawGraphic, so no picture is rasterised for a graphic that will not be
    // drawn.
    if (g.color.a * item.alpha < kInvisible) return;
    const auto* image = dynamic_cast<const Image*>(&g);
    const auto* raw = image ? nullptr : dynamic_cast<const RawImage*>(&g);
    // Leaves for labels and other graphics, and for images with no picture set; past this line the
    // chosen pointer and its name are valid.
    if (image ? !image->sprite : !raw || !raw->texture) return;
    const std::string& name = image ? image->sprite.name : raw->texture.name;
    if (sprites_.Ready(image ? SpriteCache::Kind::Sprite : SpriteCache::Kind::RawTexture, name))
        return;
    SDL_FPoint q[4];
    const DrawSize size = SizeOf(item, q);
    if (image)
        sprites_.WantSprite(name, size);
    else
        sprites_.WantRawTexture(name, size);
}

void Renderer::DrawGraphic(const DrawItem& item) {
    const Graphic& g = *item.graphic;
    const float alpha = g.color.a * item.alpha;
    if (alpha < kInvisible) return;
    // Labels go first because their quad follows the size of the rendered text, not the item's
    // rectangle.
    if (const auto* text = dynamic_cast<const Text*>(&g)) {
        DrawText(item, *text, alpha);
        return;
    }
    SDL_FPoint q[4];
    const DrawSize size = SizeOf(item, q);
    SDL_Texture* texture = nullptr;
    if (const auto* image = dynamic_cast<const Image*>(&g)) {
        if (image->sprite) texture = sprites_.Sprite(image->sprite.name, size);
    } else if (const auto* raw = dynamic_cast<const RawImage*>(&g)) {
        if (raw->texture) texture = sprites_.RawTexture(raw->texture.name, size);
    }
    // With no texture, the quad is filled with the graphic's plain colour.
    quads_.Draw(texture, q, ToSdl(g.color, alpha));
}

void Renderer::DrawText(const DrawItem& item, const Text& text, float alpha) {
    const float sigma = geometry_.PixelsPerCanvasUnit();
    const Rect& r = item.rect;
    const int pixelSize = PixelSizeOf(text);
    // A rectangle of negative width would give a negative wrap, so it is held at 0.
    const int wrap = std::max(0, static_cast<int>(std::lround(r.size.x * sigma)));
    const auto rendered =
        texts_.Get(&text, text.text, pixelSize, wrap, HorizontalOf(text.alignment));
    // Needed because QuadDrawer takes a null texture as a plain quad and would paint a solid block
    // instead of text.
    if (!rendered.texture) return;
    // The texture in the label's local units, placed in its rectangle by the alignment.
    const Vec2 size{static_cast<float>(rendered.width) / sigma,
                    static_cast<float>(rendered.height) / sigma};
    Rect placed;
    placed.size = size;
    // Text 300 pixels wide at 2 pixels a unit is 150 units; in a rectangle from -100 to 100 it
    // starts at -100, -75 or -50.
    switch (HorizontalOf(text.alignment)) {
    case LineAlign::Left:
        placed.min.x = r.min.x;
        break;
    case LineAlign::Center:
        placed.min.x = r.center().x - size.x / 2;
        break;
    case LineAlign::Right:
        placed.min.x = r.max().x - size.x;
        break;
    }
    const float v = VerticalOf(text.alignment);
    // A text 20 high in a rectangle 60 high sits 40, 20 or 0 above its bottom. Text taller than
    // the rectangle makes the difference negative: upper text then runs out below, lower text
    // above, and middle text on both sides.
    placed.min.y = r.min.y + (r.size.y - size.y) * v;
    SDL_FPoint q[4];
    Corners(text.gameObject().transform(), placed, q);
    quads_.Draw(rendered.texture, q, ToSdl(text.color, alpha));
}

void Renderer::DrawParticles(const ParticleEffect& effect) {
    const float perWorldUnit = geometry_.PixelsPerWorldUnit();
    // One texture, chosen by the effect's nominal size, serves all its particles; each is then
    // stretched to its own size.
    const float typical = effect.size * perWorldUnit;
    SDL_Texture* texture =
        effect.sprite ? sprites_.Sprite(effect.sprite.name, {typical, typical, typical, typical})
                      : sprites_.SoftDot();
    for (const Particle& p : effect.Particles()) {
        if (p.color.a < kInvisible) continue;
        const SDL_FPoint c = ToOutput(p.position);
        const float half = p.size * perWorldUnit / 2;
        // Particles are upright squares in output pixels, where y points down, so adding `half`
        // gives the bottom edge. Centre (100,80) with half 10 starts at (90,90).
        const SDL_FPoint q[4] = {{c.x - half, c.y + half},
                                 {c.x - half, c.y - half},
                                 {c.x + half, c.y - half},
                                 {c.x + half, c.y + half}};
        quads_.Draw(texture, q, ToSdl(p.color, p.color.a));
    }
}

void Renderer::Fill(SDL_Color color) {
    if (color.a == 0) return;
    // Covers the picture only, so the bars around it keep their colour.
    const SDL_FRect picture{
        static_cast<float>(viewport_.picture.x), static_cast<float>(viewport_.PictureTop()),
        static_cast<float>(viewport_.picture.width), static_cast<float>(viewport_.picture.height)};
    out_.Fill(picture, color);
}

void Renderer::DrawOverlays() {
    DrawnFades(fades_);
    for (const Color& c : fades_)
        Fill(ToSdl(c, c.a));
    const float cover = SceneTransition::CoverAlpha();
    // Drawn after the fades and so over them, in the bars' colour: at full cover the picture looks
    // the same as the bars.
    if (cover > 0) Fill({kBarColor.r, kBarColor.g, kBarColor.b, Byte(cover)});
    // Lifted last, so that later drawing can reach the whole window.
    out_.Clip(nullptr);
}

} // namespace wl::desktop

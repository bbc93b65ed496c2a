// A frame's list of renderer calls tells where its picture differs from the
// last one's, and playing it there alone, over the last picture, gives the very
// pixels of playing it whole. Drawn with SDL's software renderer into a surface,
// so no display is needed.
#include "CaseName.h"
#include "frontends/desktop/DamageRegion.h"
#include "frontends/desktop/DrawCommands.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {
using wl::desktop::DamageRegion;
using wl::desktop::DrawCommands;

constexpr int kWidth = 240, kHeight = 320;
constexpr SDL_Color kBar{38, 30, 52, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};

// What one frame draws: a picture clipped to the window, textured quads (turned,
// skewed or not), a plain fill and, for some, a clip of their own.
struct Quad {
    int texture = 0;
    SDL_FRect rect{};
    SDL_Color color = kWhite;
    double angle = 0;
    bool skewed = false;
};
struct Scene {
    SDL_Color clear = kBar;
    std::vector<Quad> quads;
    SDL_FRect fill{150, 250, 60, 40};
    SDL_Color fillColor{0, 120, 255, 128};
    bool innerClip = false;
    SDL_Rect inner{20, 200, 100, 60};
};

Scene Base() {
    Scene s;
    s.quads = {{0, {0, 0, kWidth, kHeight}},
               {1, {30.5f, 40.25f, 50, 40}},
               {2, {160, 60, 40, 40}, {255, 255, 255, 200}, 30},
               {1, {40, 220, 60, 30}, kWhite, 0, true},
               {2, {170, 180, 40, 40}}};
    return s;
}

struct Change : wl::test::NamedCase {
    std::function<void(Scene&)> change;
    bool whole = false;
    // Pixels the region may hold at most (it must stay small where little changed).
    long long mostPixels = 0;
    // Made to both frames first.
    std::function<void(Scene&)> both = [](Scene&) {};
};

class DrawDamage : public ::testing::TestWithParam<Change> {
protected:
    void SetUp() override {
        for (int i = 0; i < 2; ++i) {
            surfaces_.push_back(NewSurface());
            ASSERT_TRUE(surfaces_.back()) << SDL_GetError();
        }
        for (int i = 0; i < 2; ++i) {
            renderers_.push_back(SDL_CreateSoftwareRenderer(surfaces_[i]));
            ASSERT_TRUE(renderers_.back()) << SDL_GetError();
            SDL_SetRenderDrawBlendMode(renderers_.back(), SDL_BLENDMODE_BLEND);
            textures_.emplace_back();
            for (int t = 0; t < 4; ++t)
                textures_.back().push_back(PatternTexture(renderers_.back(), t));
        }
    }
    void TearDown() override {
        for (auto& set : textures_)
            for (SDL_Texture* t : set)
                SDL_DestroyTexture(t);
        for (SDL_Renderer* r : renderers_)
            SDL_DestroyRenderer(r);
        for (SDL_Surface* s : surfaces_)
            SDL_FreeSurface(s);
    }

    static SDL_Surface* NewSurface() {
        return SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    }

    // A picture with colour and alpha changing across it: 0 the opaque background,
    // 1 and 2 of the size of the quads drawing them (the software renderer's scaled
    // copies sample differently under another clip; GL's do not), 3 another 2.
    static SDL_Texture* PatternTexture(SDL_Renderer* renderer, int kind) {
        static constexpr SDL_Point kSizes[4] = {{kWidth, kHeight}, {50, 40}, {40, 40}, {40, 40}};
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSizes[kind].x, kSizes[kind].y, 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const Uint8 a = kind == 0 ? 255 : static_cast<Uint8>(60 + 4 * x);
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = SDL_MapRGBA(
                    s->format, static_cast<Uint8>(3 * x), static_cast<Uint8>(5 * y + 40 * kind),
                    static_cast<Uint8>(255 - 60 * kind), a);
            }
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        // The background hides what lies under it (as the window's sprites tell).
        if (kind == 0) wl::desktop::MarkOpaque(t);
        return t;
    }

    // The scene's calls, with the textures of renderer `r`.
    DrawCommands Record(const Scene& scene, int r) const {
        DrawCommands out;
        out.ClearWindow(scene.clear);
        const SDL_Rect picture{0, 0, kWidth, kHeight};
        out.Clip(&picture);
        for (const Quad& q : scene.quads) {
            SDL_Texture* t = textures_[r][q.texture];
            if (q.skewed) {
                const SDL_FPoint c[4] = {{q.rect.x, q.rect.y + q.rect.h},
                                         {q.rect.x + 10, q.rect.y},
                                         {q.rect.x + q.rect.w + 10, q.rect.y},
                                         {q.rect.x + q.rect.w, q.rect.y + q.rect.h}};
                out.Quad(t, c, q.color);
            } else {
                out.Copy(t, q.rect, q.color, q.angle);
            }
        }
        if (scene.innerClip) out.Clip(&scene.inner);
        out.Fill(scene.fill, scene.fillColor);
        out.Clip(nullptr);
        return out;
    }

    // Whether both surfaces hold the same pixels, once the renderers drew all they were given.
    bool SamePixels(int* firstX, int* firstY) const {
        for (SDL_Renderer* r : renderers_)
            SDL_RenderFlush(r);
        const SDL_Surface* a = surfaces_[0];
        const SDL_Surface* b = surfaces_[1];
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (static_cast<const Uint32*>(a->pixels)[y * a->pitch / 4 + x] !=
                    static_cast<const Uint32*>(b->pixels)[y * b->pitch / 4 + x]) {
                    *firstX = x;
                    *firstY = y;
                    return false;
                }
        return true;
    }

    std::vector<SDL_Surface*> surfaces_;
    std::vector<SDL_Renderer*> renderers_;
    std::vector<std::vector<SDL_Texture*>> textures_;
};

// The last frame is drawn whole on two surfaces; then the new frame is drawn
// whole on one (the reference) and, on the other, only inside its damage.
TEST_P(DrawDamage, DrawingTheChangedPartGivesTheWholePicture) {
    const Change& c = GetParam();
    Scene before = Base(), after = Base();
    c.both(before);
    c.both(after);
    c.change(after);
    // Renderer 0: the reference; 1: drawn in part. Their textures differ in address
    // but not in pixels, so each records with its own.
    Record(before, 1).Play(renderers_[1]);
    Record(after, 0).Play(renderers_[0]);

    DamageRegion damage;
    damage.Reset({0, 0, kWidth, kHeight});
    Record(after, 1).ChangesFrom(Record(before, 1), damage);
    EXPECT_EQ(damage.Whole(), c.whole);
    if (!c.whole) {
        EXPECT_LE(damage.Area(), c.mostPixels) << "the region is small where little changed";
        EXPECT_LE(damage.Count(), DamageRegion::kMaxRects);
    }
    const DrawCommands now = Record(after, 1);
    if (damage.Whole()) {
        now.Play(renderers_[1]);
    } else {
        for (const SDL_Rect& r : damage)
            now.Play(renderers_[1], r);
    }
    int x = 0, y = 0;
    EXPECT_TRUE(SamePixels(&x, &y)) << "first different pixel at (" << x << ", " << y << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DrawDamage,
    ::testing::Values(
        Change{{"NothingChanged"}, [](Scene&) {}, false, 0},
        Change{
            {"QuadMovedByAFraction"}, [](Scene& s) { s.quads[1].rect.x += 0.4f; }, false, 60 * 50},
        Change{{"QuadMovedFar"}, [](Scene& s) { s.quads[1].rect.y += 150; }, false, 2 * 60 * 50},
        Change{{"ColourChanged"},
               [](Scene& s) {
                   s.quads[4].color = {255, 0, 0, 90};
               },
               false,
               50 * 50},
        Change{{"TurnedFurther"}, [](Scene& s) { s.quads[2].angle = 41; }, false, 70 * 70},
        Change{{"NoLongerTurned"}, [](Scene& s) { s.quads[2].angle = 0; }, false, 70 * 70},
        Change{{"SkewedQuadMoved"}, [](Scene& s) { s.quads[3].rect.x += 7; }, false, 90 * 40},
        Change{{"TwoChangesFarApart"},
               [](Scene& s) {
                   s.quads[1].rect.x += 3;
                   s.fill.y -= 2;
               },
               false,
               60 * 50 + 70 * 50},
        Change{{"QuadAdded"},
               [](Scene& s) {
                   s.quads.insert(s.quads.begin() + 2, {2, {90, 90, 40, 40}});
               },
               false,
               50 * 50},
        Change{
            {"QuadRemoved"}, [](Scene& s) { s.quads.erase(s.quads.begin() + 4); }, false, 50 * 50},
        Change{{"TextureChangedInPlace"}, [](Scene& s) { s.quads[4].texture = 3; }, false, 50 * 50},
        Change{{"ClipAdded"},
               [](Scene& s) {
                   s.innerClip = true;
                   s.fill = {0, 180, 240, 120};
               },
               true,
               0},
        // A call changes nothing outside the clip in force.
        Change{{"MovedHalfOutOfItsClip"},
               [](Scene& s) { s.fill.x += 20; },
               false,
               32 * 32,
               [](Scene& s) {
                   s.innerClip = true;
                   s.fill = {90, 210, 100, 30};
               }},
        Change{{"ClearColourChanged"},
               [](Scene& s) {
                   s.clear = {0, 0, 0, 255};
               },
               true,
               0,
               [](Scene& s) { s.quads[0].color.a = 160; }},
        Change{{"ClearColourChangedUnderTheOpaqueBackground"},
               [](Scene& s) {
                   s.clear = {0, 0, 0, 255};
               },
               false,
               0},
        // A change wholly under an opaque fill drawn later does not show; one that
        // reaches out from under it does.
        Change{{"HiddenUnderAnOpaqueFill"},
               [](Scene& s) { s.quads[1].rect.x += 3; },
               false,
               0,
               [](Scene& s) {
                   s.fill = {20, 30, 120, 80};
                   s.fillColor.a = 255;
               }},
        Change{{"ReachingOutFromUnderAnOpaqueFill"},
               [](Scene& s) { s.quads[1].rect.x += 100; },
               false,
               2 * 60 * 50,
               [](Scene& s) {
                   s.fill = {20, 30, 120, 80};
                   s.fillColor.a = 255;
               }},
        // What lies under the opaque background shows through where it is translucent
        // or does not reach.
        Change{{"UnderATranslucentBackground"},
               [](Scene& s) { s.quads[1].rect.x += 3; },
               false,
               60 * 50,
               [](Scene& s) { s.quads[0].color.a = 160; }},
        Change{{"BesideABackgroundThatDoesNotReach"},
               [](Scene& s) { s.fill.y += 3; },
               false,
               70 * 50,
               [](Scene& s) {
                   s.quads[0].rect.y = -50;
                   s.fill.y = 262;
               }}),
    wl::test::CaseName{});

// A moved clip: the calls under it may show or hide anywhere in both clips.
TEST_F(DrawDamage, AMovedClipDamagesBothOfItsRectangles) {
    Scene before = Base(), after = Base();
    before.innerClip = after.innerClip = true;
    before.fill = after.fill = {0, 150, 240, 170};
    after.inner.x += 90;
    Record(before, 1).Play(renderers_[1]);
    Record(after, 0).Play(renderers_[0]);
    DamageRegion damage;
    damage.Reset({0, 0, kWidth, kHeight});
    Record(after, 1).ChangesFrom(Record(before, 1), damage);
    ASSERT_FALSE(damage.Whole());
    for (const SDL_Rect& r : damage)
        Record(after, 1).Play(renderers_[1], r);
    int x = 0, y = 0;
    EXPECT_TRUE(SamePixels(&x, &y)) << "first different pixel at (" << x << ", " << y << ")";
}

struct Region : wl::test::NamedCase {
    std::vector<SDL_Rect> added;
    std::size_t count;
    bool whole;
};

class Damage : public ::testing::TestWithParam<Region> {};

// The region holds every pixel added to it, in few rectangles.
TEST_P(Damage, HoldsWhatWasAddedInFewRectangles) {
    const Region& c = GetParam();
    DamageRegion region;
    region.Reset({0, 0, 1000, 1000});
    for (const SDL_Rect& r : c.added)
        region.Add(r);
    EXPECT_EQ(region.Count(), c.count);
    EXPECT_EQ(region.Whole(), c.whole);
    for (const SDL_Rect& added : c.added) {
        const SDL_Rect inside = wl::desktop::Intersection(added, region.window());
        for (int y = inside.y; y < inside.y + inside.h; y += 7)
            for (int x = inside.x; x < inside.x + inside.w; x += 7) {
                const SDL_Point p{x, y};
                bool held = false;
                for (const SDL_Rect& r : region)
                    held = held || SDL_PointInRect(&p, &r);
                ASSERT_TRUE(held) << "(" << x << ", " << y << ") is in the region";
            }
    }
}

std::vector<SDL_Rect> Scattered(int n) {
    std::vector<SDL_Rect> out;
    for (int i = 0; i < n; ++i)
        out.push_back({(i % 4) * 250, (i / 4) * 250, 20, 20});
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Regions, Damage,
    ::testing::Values(
        Region{{"Nothing"}, {}, 0, false},
        Region{{"EmptyAndOutside"}, {{5, 5, 0, 10}, {1200, 10, 50, 50}}, 0, false},
        Region{{"CutToTheWindow"}, {{-50, -50, 100, 100}}, 1, false},
        Region{{"FarApartStaySeparate"}, {{0, 0, 100, 100}, {600, 600, 100, 100}}, 2, false},
        Region{{"OverlappingMerge"}, {{0, 0, 100, 100}, {50, 50, 100, 100}}, 1, false},
        Region{{"NeighboursMerge"}, {{0, 0, 100, 100}, {102, 0, 100, 100}}, 1, false},
        Region{{"AMergeThatReachesAThirdMergesIt"},
               {{0, 0, 100, 100}, {300, 0, 100, 100}, {90, 0, 220, 100}},
               1,
               false},
        Region{{"ManyAreCapped"}, Scattered(16), DamageRegion::kMaxRects, false},
        Region{{"MostOfTheWindowIsWhole"}, {{0, 0, 1000, 500}, {0, 480, 1000, 300}}, 1, true}),
    wl::test::CaseName{});

} // namespace

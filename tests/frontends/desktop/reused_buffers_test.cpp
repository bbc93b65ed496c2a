// The window makes a scene's pictures and labels through buffers it keeps and
// reuses: the picture cache read and written through a worker's buffers gives
// the keys, files and pixels of the plain calls; a scene's pictures made into
// reused pixels (smaller after larger, larger after smaller, from the cache or
// rendered) look as those made alone; the fonts of a scene's labels are opened
// after its frames, one a frame.
#include "frontends/desktop/RasterCache.h"
#include "frontends/desktop/SpriteCache.h"
#include "frontends/desktop/TextCache.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include "LoggedLines.h"
#include "TempFolder.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace wl::desktop {
namespace {
namespace fs = std::filesystem;

std::string Fixture() {
    return std::string(WARDLARK_TEST_FIXTURES) + "/frontends/desktop/fixture";
}

using test::TempFolder;

RasterImage Gradient(int width, int height, int seed) {
    RasterImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < image.rgba.size(); ++i)
        image.rgba[i] = static_cast<std::uint8_t>(i * 7 / 5 + static_cast<std::size_t>(seed));
    return image;
}

TEST(PictureCacheBuffers, GiveTheKeysFilesAndPixelsOfThePlainCalls) {
    TempFolder data;
    const RasterCache cache(data.Path() / "picture-cache");
    RasterCache::Buffers buffers;
    const std::string svg = Fixture() + "/sprites/ring.svg";
    EXPECT_EQ(RasterCache::DocumentKey(svg, buffers), RasterCache::DocumentKey(svg));
    EXPECT_EQ(RasterCache::DocumentKey(svg + ".missing", buffers), 0u);

    // Kept through the buffers, found plainly, and the other way round.
    const RasterImage large = Gradient(300, 250, 1), small = Gradient(40, 30, 2);
    cache.Keep(5, large, buffers);
    cache.Keep(6, small, buffers, true);
    EXPECT_TRUE(fs::exists(cache.File(5, 300, 250)));
    const auto found = cache.Find(5, 300, 250);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->rgba == large.rgba);
    cache.Keep(7, Gradient(20, 10, 3), true);

    // Into pixels with room left over from a larger picture, then into too little room.
    RasterImage pixels = Gradient(500, 500, 9);
    ASSERT_TRUE(cache.FindInto(6, 40, 30, pixels, buffers));
    EXPECT_EQ(pixels.width, 40);
    EXPECT_EQ(pixels.height, 30);
    EXPECT_TRUE(pixels.rgba == small.rgba);
    ASSERT_TRUE(cache.FindInto(5, 300, 250, pixels, buffers));
    EXPECT_TRUE(pixels.rgba == large.rgba);
    ASSERT_TRUE(cache.FindInto(7, 20, 10, pixels, buffers));
    EXPECT_TRUE(pixels.rgba == Gradient(20, 10, 3).rgba);
    EXPECT_FALSE(cache.FindInto(5, 300, 251, pixels, buffers)) << "another size is not kept";

    // A damaged file is reported, removed and not used.
    const fs::path file = cache.File(6, 40, 30);
    fs::resize_file(file, fs::file_size(file) - 5);
    const auto lines =
        test::LoggedLines([&] { EXPECT_FALSE(cache.FindInto(6, 40, 30, pixels, buffers)); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find(file.filename().string()), std::string::npos) << lines[0].text;
    EXPECT_FALSE(fs::exists(file));
}

// A software renderer on a plain surface, large enough for the pictures' textures.
struct SoftwareTarget {
    static constexpr int kSide = 512;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SoftwareTarget() = default;
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;
    ~SoftwareTarget() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }

    // The texture's own pixels, copied unblended onto the cleared surface.
    std::vector<std::uint8_t> PixelsOf(SDL_Texture* texture) {
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        const SDL_Rect at{0, 0, w, h};
        SDL_RenderCopy(renderer, texture, nullptr, &at);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        std::vector<std::uint8_t> out;
        for (int y = 0; y < h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(surface->pixels) +
                              static_cast<std::ptrdiff_t>(y) * surface->pitch;
            out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(w) * 4);
        }
        return out;
    }
};

TEST(ScenePixels, AreTheSameMadeIntoReusedPixelsRenderedOrFromTheCache) {
    SoftwareTarget target;
    ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
    TempFolder data;
    const RasterCache disk(data.Path() / "picture-cache");
    // Larger after smaller (the ring, clear in its middle, into pixels a flag was made in)
    // and smaller after larger; the largest is kept in the cache. Made one after the
    // other on this thread, each into the pixels the one before gave back.
    const std::vector<ScenePicture> scene{{false, "flag", {200, 130, 200, 130}},
                                          {false, "ring", {300, 300, 300, 300}},
                                          {false, "bar", {120, 40, 120, 40}},
                                          {false, "flag", {45, 30, 45, 30}}};
    auto draw = [&](SpriteCache& cache, const ScenePicture& p) {
        return target.PixelsOf(cache.Sprite(p.name, p.size));
    };
    std::vector<std::vector<std::uint8_t>> alone;
    for (const ScenePicture& p : scene) {
        SpriteCache cache(target.renderer, Fixture());
        alone.push_back(draw(cache, p));
        ASSERT_FALSE(alone.back().empty()) << p.name;
    }
    for (const char* run : {"rendered", "from the cache"}) {
        SpriteCache cache(target.renderer, Fixture());
        cache.UseDisk(&disk);
        cache.SetSceneThreads(0);
        cache.PrepareScene(scene, 1.0f);
        cache.EndFrame();
        cache.FinishScene();
        ASSERT_TRUE(cache.SceneReady()) << run;
        const int made = cache.RasterisedCount();
        for (std::size_t i = 0; i < scene.size(); ++i)
            EXPECT_TRUE(draw(cache, scene[i]) == alone[i]) << run << ": " << scene[i].name;
        EXPECT_EQ(cache.RasterisedCount(), made) << run << ": drawn from the scene's textures";
    }
}

constexpr const char* kFont = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf";

TEST(SceneLabels, TheirFontsAreOpenedAfterTheFramesOneAFrame) {
    if (!fs::exists(kFont)) GTEST_SKIP() << "no " << kFont;
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    SoftwareTarget target;
    {
        TextCache texts(target.renderer, kFont);
        const int labels[3] = {};
        texts.PrepareLabel(&labels[0], 300, 30);
        texts.PrepareLabel(&labels[1], 10, 30);
        texts.PrepareLabel(&labels[2], 10, 44);
        EXPECT_FALSE(texts.HasFont(30)) << "nothing is opened before the frame ends";
        texts.EndFrame();
        EXPECT_TRUE(texts.HasFont(30));
        EXPECT_FALSE(texts.HasFont(44));
        texts.EndFrame();
        EXPECT_TRUE(texts.HasFont(44));
        // A prepared label draws as any other.
        const auto shown = texts.Get(&labels[0], "Hello", 30, 0, LineAlign::Left);
        ASSERT_NE(shown.texture, nullptr);
        TextCache plain(target.renderer, kFont);
        const auto alone = plain.Get(&labels[0], "Hello", 30, 0, LineAlign::Left);
        EXPECT_EQ(shown.width, alone.width);
        EXPECT_EQ(shown.height, alone.height);
        EXPECT_TRUE(target.PixelsOf(shown.texture) == target.PixelsOf(alone.texture));
    }
    TTF_Quit();
}

} // namespace
} // namespace wl::desktop

// The pictures of the window's first frame made ahead of it: the note read back
// as written and scaled to another window exactly as the window sizes them, a
// first start having them made by a child process (or here, with other threads
// running or when the cache cannot take them) and a second start reading them
// from the picture cache without rendering, the game's own note for a first
// start, and the straight-alpha pixels they are made of. A picture drawn at no
// size gets its texture after the frame.
#include "frontends/desktop/FirstPictures.h"
#include "frontends/desktop/RasterCache.h"
#include "frontends/desktop/SpriteCache.h"
#include "frontends/desktop/SvgRaster.h"

#include "CaseName.h"
#include "LoggedLines.h"
#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/AppData.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace wl::desktop {
namespace {
namespace fs = std::filesystem;

std::string Fixture() {
    return std::string(WARDLARK_TEST_FIXTURES) + "/frontends/desktop/fixture";
}

using test::TempFolder;

std::string Sizes(const std::vector<FirstPicture>& pictures) {
    std::string out;
    for (const FirstPicture& p : pictures)
        out += p.folder + "/" + p.name + " " + std::to_string(p.width) + "x" +
               std::to_string(p.height) + ";";
    return out;
}

// The main menu's note at 720 x 1280 as the window writes it, and what the window itself
// made of the same first frame at 648 x 1152 (a first run at that size).
constexpr const char* kMenuNote = "scene MainScene\n"
                                  "picture 720 1280\n"
                                  "sprites bg_menu_land 851 1470 720.00 1280.00 720.00 1280.00\n"
                                  "sprites menu_cloud 237 137 200.00 134.00 200.00 134.00\n"
                                  "sprites logo 709 342 628.33 292.17 600.00 279.00\n"
                                  "sprites btn_sound_on 137 137 125.67 125.67 120.00 120.00\n";

struct Scaling : wl::test::NamedCase {
    const char* note;
    int width, height;
    const char* sizes;
};

class NoteAtAPictureSize : public ::testing::TestWithParam<Scaling> {};

TEST_P(NoteAtAPictureSize, GivesTheTexturesTheWindowMakesThere) {
    const Scaling& c = GetParam();
    EXPECT_EQ(Sizes(PicturesFor(ParseFirstFrameNote(c.note), c.width, c.height)), c.sizes);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, NoteAtAPictureSize,
    ::testing::Values(
        Scaling{{"AsNotedAtItsOwnSize"},
                kMenuNote,
                720,
                1280,
                "sprites/bg_menu_land 851x1470;sprites/menu_cloud 237x137;sprites/logo "
                "709x342;sprites/btn_sound_on 137x137;"},
        Scaling{{"ScaledToASmallerWindow"},
                kMenuNote,
                648,
                1152,
                "sprites/bg_menu_land 709x1225;sprites/menu_cloud 198x137;sprites/logo "
                "591x285;sprites/btn_sound_on 114x114;"},
        // A note of an older window tells no sizes drawn: taken as it is, for any picture.
        Scaling{{"WithoutPictureSizeTakenAsItIs"},
                "sprites logo 12 12\ntextures sky 40 30\n",
                648,
                1152,
                "sprites/logo 12x12;textures/sky 40x30;"},
        Scaling{{"DrawnSizesMissingAreLeftOutWhenScaled"},
                "scene S\npicture 720 1280\nsprites logo 12 12\n"
                "sprites ring 137 137 120 120 120 120\n",
                360,
                640,
                "sprites/ring 66x66;"},
        Scaling{{"DamagedLinesAreSkipped"},
                "scene ../x\npicture -3 9\nsprites ../../etc/passwd 10 10\n"
                "sprites /abs 10 10\nmovies logo 10 10\nsprites logo 0 7\n"
                "sprites logo 99999 3\nsprites logo 12\n# a remark 12 12\n"
                "sprites logo 12 12 -5 1 1 1\nsprites ring 20 20\n",
                720,
                1280,
                "sprites/logo 12x12;sprites/ring 20x20;"}),
    wl::test::CaseName{});

TEST(FirstFrameNote, IsReadBackAsWritten) {
    const FirstFrameNote note = ParseFirstFrameNote(kMenuNote);
    EXPECT_EQ(note.scene, "MainScene");
    EXPECT_EQ(note.pictureWidth, 720);
    EXPECT_EQ(note.pictureHeight, 1280);
    ASSERT_EQ(note.pictures.size(), 4u);
    EXPECT_FLOAT_EQ(note.pictures[2].drawn.height, 292.17f);
    EXPECT_EQ(FirstFrameNoteText(note), kMenuNote);
}

// A software renderer on a plain surface: textures without a window.
struct SoftwareTarget {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SoftwareTarget() = default;
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;
    ~SoftwareTarget() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

// The note and the picture cache of a first run in the app data folder.
class FirstPicturesMade : public ::testing::Test {
protected:
    void SetUp() override { AppData::SetOverride(data.Path()); }
    void TearDown() override { AppData::SetOverride({}); }

    std::vector<FirstPicture> Made(const std::string& assets, const std::string& scene) {
        FirstPictures first;
        first.Start(assets, &cache, scene, 720, 1280);
        return first.Take();
    }
    void Note(const std::string& text) {
        std::ofstream(data.Path() / "window-first-pictures.txt") << text;
    }

    TempFolder data;
    RasterCache cache{data.Path() / "picture-cache"};
};

// Small pictures, which the cache keeps only as first pictures.
constexpr const char* kRoomNote = "scene Room\npicture 720 1280\nsprites ring 46 46 46 46 46 46\n"
                                  "sprites flag 18 18 18 18 18 18\n";

// The pixels the SVG library gives the picture at that size, here and now.
std::vector<std::uint8_t> Rasterised(const std::string& name, int width, int height) {
    std::string error;
    auto svg = SvgDocument::Open(Fixture() + "/sprites/" + name + ".svg", &error);
    EXPECT_TRUE(svg) << error;
    auto image = svg ? svg->Rasterise(width, height, &error) : std::nullopt;
    EXPECT_TRUE(image) << error;
    return image ? image->rgba : std::vector<std::uint8_t>{};
}

TEST_F(FirstPicturesMade, AFirstStartHasThemMadeByAChildAndASecondReadsThemRenderingNone) {
    Note(kRoomNote);
    for (const char* start : {"first", "second"}) {
        const auto made = Made(Fixture(), "Room");
        ASSERT_EQ(made.size(), 2u) << start;
        for (const FirstPicture& p : made) {
            ASSERT_TRUE(p.image) << start << " start: " << p.name;
            // Nothing was rendered here: both starts read them from the cache.
            EXPECT_FALSE(p.svg || p.rendered) << start << " start rendered " << p.name;
            EXPECT_TRUE(cache.Holds(p.document, p.width, p.height)) << p.name;
            EXPECT_TRUE(p.image->rgba == Rasterised(p.name, p.width, p.height))
                << start << " start: " << p.name << " has other pixels";
        }
    }
}

TEST_F(FirstPicturesMade, WithOtherThreadsRunningTheyAreRenderedHereAndKeptByTheWindow) {
    Note(kRoomNote);
    std::vector<std::vector<std::uint8_t>> pixels;
    {
        // A copy of a process with threads would have none of them: no child is made.
        std::promise<void> release;
        std::thread other([done = release.get_future()]() mutable { done.wait(); });
        auto first = Made(Fixture(), "Room");
        release.set_value();
        other.join();
        ASSERT_EQ(first.size(), 2u);
        for (const FirstPicture& p : first) {
            ASSERT_TRUE(p.image) << p.name;
            EXPECT_TRUE(p.svg && p.rendered) << p.name << " was rendered from its document";
            EXPECT_FALSE(cache.Holds(p.document, p.width, p.height)) << p.name;
            pixels.push_back(p.image->rgba);
        }
        // The window uploads them in its first frame and keeps them in the cache after it.
        SoftwareTarget target;
        ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
        SpriteCache sprites(target.renderer, Fixture());
        sprites.UseDisk(&cache);
        sprites.Adopt(std::move(first));
        EXPECT_NE(sprites.Sprite("ring", {46, 46, 46, 46}), nullptr);
        EXPECT_NE(sprites.Sprite("flag", {18, 18, 18, 18}), nullptr);
        sprites.EndFrame();
    }
    const auto second = Made(Fixture(), "Room");
    ASSERT_EQ(second.size(), 2u);
    for (size_t i = 0; i < second.size(); ++i) {
        ASSERT_TRUE(second[i].image) << second[i].name;
        EXPECT_FALSE(second[i].svg || second[i].rendered)
            << second[i].name << " was rendered again";
        EXPECT_TRUE(second[i].image->rgba == pixels[i]) << second[i].name;
    }
}

// The child tells of each picture once it is in the cache; one the cache could not take
// (its folder went away) is rendered here after all, and none is missing.
TEST_F(FirstPicturesMade, APictureTheChildCouldNotKeepIsRenderedHere) {
    Note(kRoomNote);
    fs::remove_all(data.Path() / "picture-cache");
    std::ofstream(data.Path() / "picture-cache") << "a file where the folder was\n";
    const auto made = Made(Fixture(), "Room");
    ASSERT_EQ(made.size(), 2u);
    for (const FirstPicture& p : made) {
        ASSERT_TRUE(p.image) << p.name;
        EXPECT_TRUE(p.rendered) << p.name;
        EXPECT_TRUE(p.image->rgba == Rasterised(p.name, p.width, p.height)) << p.name;
    }
}

TEST_F(FirstPicturesMade, AFirstStartUsesTheGamesNoteForItsScene) {
    TempFolder assets;
    fs::copy(Fixture() + "/sprites", assets.Path() / "sprites");
    fs::create_directories(assets.Path() / "first-pictures");
    std::ofstream(assets.Path() / "first-pictures" / "Room.txt")
        << "# made by a first run\nscene Room\npicture 720 1280\nsprites ring 40 40 40 40 40 40\n";
    // The game's note names its scene: one under another name is not used.
    std::ofstream(assets.Path() / "first-pictures" / "Hall.txt")
        << "scene Room\npicture 720 1280\nsprites ring 40 40 40 40 40 40\n";
    EXPECT_EQ(Sizes(Made(assets.Path().string(), "Room")), "sprites/ring 40x40;");
    EXPECT_EQ(Sizes(Made(assets.Path().string(), "Hall")), "");
    EXPECT_EQ(Sizes(Made(assets.Path().string(), "../Room")), "");
    // The data folder's own note wins for its scene; one of another scene gives way.
    Note("scene Room\npicture 720 1280\nsprites flag 24 16 24 16 24 16\n");
    EXPECT_EQ(Sizes(Made(assets.Path().string(), "Room")), "sprites/flag 24x16;");
    Note("scene Hall\npicture 720 1280\nsprites flag 24 16 24 16 24 16\n");
    EXPECT_EQ(Sizes(Made(assets.Path().string(), "Room")), "sprites/ring 40x40;");
}

// A run killed while writing a picture leaves its part file; the next start removes it,
// and keeps what a running process is writing and the finished pictures.
TEST(PictureCache, PartsOfKilledRunsAreRemovedAtTheNextStart) {
    TempFolder data;
    const fs::path folder = data.Path() / "picture-cache";
    RasterImage image;
    image.width = image.height = 2;
    image.rgba.assign(16, 200);
    RasterCache(folder).Keep(42, image, true);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const fs::path abandoned =
        folder / ("000000000000002a-9x9.pic." + std::to_string(child) + ".part");
    const fs::path ours =
        folder / ("000000000000002a-8x8.pic." + std::to_string(getpid()) + ".part");
    for (const auto& file : {abandoned, ours})
        std::ofstream(file) << "half a picture";

    const RasterCache cache(folder);
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_TRUE(fs::exists(ours));
    const auto kept = cache.Find(42, 2, 2);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->rgba, image.rgba);
}

// A gradient (no two neighbours alike) and flat colour come back exactly.
TEST(PictureCache, KeepsPicturesExactly) {
    RasterImage image;
    image.width = 300;
    image.height = 200;
    image.rgba.resize(300 * 200 * 4);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            std::uint8_t* p = &image.rgba[(static_cast<size_t>(y) * 300 + x) * 4];
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = x < 150 ? 40 : static_cast<std::uint8_t>(x * y);
            p[3] = 255;
        }
    const std::string bytes = RasterCache::Encode(image);
    const auto back = RasterCache::Decode(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 300);
    EXPECT_EQ(back->height, 200);
    EXPECT_TRUE(back->rgba == image.rgba);
}

struct DamagedFile : wl::test::NamedCase {
    std::string (*damage)(std::string bytes);
    std::string reason; // part of the reason given
};

class PictureCacheDamage : public ::testing::TestWithParam<DamagedFile> {};

RasterImage Stripes() {
    RasterImage image;
    image.width = 64;
    image.height = 32;
    image.rgba.resize(64 * 32 * 4);
    for (size_t i = 0; i < image.rgba.size(); ++i)
        image.rgba[i] = static_cast<std::uint8_t>((i / 4) % 64 * 3 + i % 4);
    return image;
}

// A damaged file is not used: it is reported, removed, and the picture is rasterised again
// (and kept again), never drawn from wrong pixels.
TEST_P(PictureCacheDamage, IsReportedRemovedAndNotUsed) {
    const RasterImage image = Stripes();
    const std::string bytes = GetParam().damage(RasterCache::Encode(image));
    std::string why;
    EXPECT_FALSE(RasterCache::Decode(bytes, &why));
    EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;

    TempFolder data;
    const RasterCache cache(data.Path() / "picture-cache");
    const fs::path file = cache.File(7, 64, 32);
    std::ofstream(file, std::ios::binary) << bytes;
    const auto lines = test::LoggedLines([&] { EXPECT_FALSE(cache.Find(7, 64, 32)); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find(file.filename().string()), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find("rasterised again"), std::string::npos) << lines[0].text;
    EXPECT_FALSE(fs::exists(file));
    cache.Keep(7, image, true);
    const auto kept = cache.Find(7, 64, 32);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->rgba == image.rgba);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PictureCacheDamage,
    ::testing::Values(
        DamagedFile{{"HeaderCutShort"}, [](std::string b) { return b.substr(0, 12); }, "truncated"},
        DamagedFile{{"PixelsCutShort"},
                    [](std::string b) { return b.substr(0, b.size() - 9); },
                    "truncated"},
        DamagedFile{{"PixelByteFlipped"},
                    [](std::string b) {
                        b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x20);
                        return b;
                    },
                    "damaged"},
        DamagedFile{{"BytesAfterTheEnd"}, [](std::string b) { return b + "more"; }, "damaged"},
        DamagedFile{{"OtherSizeInside"},
                    [](std::string b) {
                        b[8] = 63; // the width, 64 before
                        return b;
                    },
                    "damaged"},
        DamagedFile{{"OlderFormat"},
                    [](std::string) {
                        // The run-length format before: magic, 64 x 32, one run of 2048 pixels.
                        std::string old("WLPIC1\n\0", 8);
                        for (std::uint32_t v : {64u, 32u, 2048u}) {
                            for (int i = 0; i < 4; ++i)
                                old.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
                        }
                        return old + std::string(4, '\x7f');
                    },
                    "older format"},
        DamagedFile{
            {"NotAPicture"}, [](std::string) { return std::string("hello"); }, "not a picture"}),
    wl::test::CaseName{});

// Pictures of the format before are removed when the cache opens; the current ones stay.
TEST(PictureCache, FilesOfAnOlderFormatAreRemovedWhenItOpens) {
    TempFolder data;
    const fs::path folder = data.Path() / "picture-cache";
    const RasterImage image = Stripes();
    RasterCache(folder).Keep(9, image, true);
    const fs::path older = folder / "0000000000000009-64x32.pic";
    std::ofstream(older) << "WLPIC1";
    const RasterCache cache(folder);
    EXPECT_FALSE(fs::exists(older));
    EXPECT_TRUE(fs::exists(cache.File(9, 64, 32)));
    EXPECT_TRUE(cache.Find(9, 64, 32));
}

// Opaque, half covered and clear pixels come out in straight alpha.
TEST(SvgRaster, GivesStraightAlphaForOpaqueHalfAndClearPixels) {
    TempFolder folder;
    const fs::path file = folder.Path() / "cells.svg";
    std::ofstream(file) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="3" height="1">
<rect x="0" width="1" height="1" fill="#ff8000"/>
<rect x="1" width="1" height="1" fill="#00ff40" fill-opacity="0.5"/></svg>)";
    std::string error;
    const auto doc = SvgDocument::Open(file.string(), &error);
    ASSERT_TRUE(doc) << error;
    const auto image = doc->Rasterise(3, 1, &error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->rgba.size(), 12u);
    const std::vector<int> opaque(image->rgba.begin(), image->rgba.begin() + 4);
    EXPECT_EQ(opaque, (std::vector<int>{255, 128, 0, 255}));
    const std::uint8_t* half = &image->rgba[4];
    EXPECT_NEAR(half[3], 128, 1);
    EXPECT_EQ(half[0], 0);
    EXPECT_NEAR(half[1], 255, 2) << "the colour is not darkened by its alpha";
    EXPECT_NEAR(half[2], 64, 2);
    const std::vector<int> clear(image->rgba.begin() + 8, image->rgba.end());
    EXPECT_EQ(clear, (std::vector<int>{0, 0, 0, 0}));
}

TEST(SvgRaster, AnUnreadableFileIsAnError) {
    std::string error;
    EXPECT_FALSE(SvgDocument::Open("/nonexistent/picture.svg", &error));
    EXPECT_NE(error.find("/nonexistent/picture.svg"), std::string::npos) << error;
}

class SpriteTextures : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(target.renderer, nullptr) << SDL_GetError(); }
    static int Width(SDL_Texture* t) {
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        return w;
    }

    SoftwareTarget target;
    SDL_Renderer*& renderer = target.renderer;
};

// A popup scaled to nothing until it arrives: nothing of it shows in the first frame, and
// when it grows it has the texture it would have had at once, at its own size.
TEST_F(SpriteTextures, APictureDrawnAtNoSizeGetsItsTextureAfterTheFrame) {
    SpriteCache cache(renderer, Fixture());
    const DrawSize none{0, 0, 100, 100};
    cache.WantSprite("ring", none);
    cache.Prepare();
    EXPECT_EQ(cache.Sprite("ring", none), nullptr);
    EXPECT_EQ(cache.TextureCount(), 0);
    EXPECT_TRUE(cache.FirstFrame().empty()) << "the next start need not make it ahead";
    cache.EndFrame(); // made meanwhile on another thread
    SDL_Texture* grown = cache.Sprite("ring", {3, 3, 100, 100});
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(Width(grown), TextureSide(100));
    EXPECT_EQ(cache.RasterisedCount(), 1);

    SpriteCache atOnce(renderer, Fixture());
    EXPECT_EQ(Width(atOnce.Sprite("ring", {3, 3, 100, 100})), Width(grown));
    // Growing before the other thread is done waits for it.
    SpriteCache quick(renderer, Fixture());
    EXPECT_EQ(quick.Sprite("ring", none), nullptr);
    quick.EndFrame();
    EXPECT_EQ(Width(quick.Sprite("ring", {50, 50, 100, 100})), Width(grown));
}

TEST_F(SpriteTextures, ATinyPictureWithoutASizeOfItsOwnIsStillMade) {
    // A particle's sprite is asked for at its typical size alone, which may be nothing.
    SpriteCache cache(renderer, Fixture());
    EXPECT_NE(cache.Sprite("ring", {0, 0, 0, 0}), nullptr);
}

// A loaded scene's pictures get their textures ahead, at the sizes its objects give them
// (a picture only named by a component at its document's own size), and keep them while
// the scene lasts; drawing them then rasterises nothing.
TEST_F(SpriteTextures, AScenesPicturesAreMadeAheadAndKeptWhileItLasts) {
    SpriteCache cache(renderer, Fixture());
    cache.PrepareScene({{false, "ring", {50, 50, 100, 100}},
                        {false, "flag", {0, 0, 60, 40}},
                        {false, "bar", {}, true}},
                       1.0f);
    EXPECT_FALSE(cache.SceneReady());
    cache.EndFrame(); // the scene's first frame is on the screen
    cache.FinishScene();
    EXPECT_TRUE(cache.SceneReady());
    ASSERT_EQ(cache.RasterisedCount(), 4) << "ring at two sizes, flag and bar at one";
    for (const char* name : {"ring", "flag", "bar"})
        EXPECT_TRUE(cache.Ready(SpriteCache::Kind::Sprite, name)) << name;
    EXPECT_EQ(Width(cache.Sprite("ring", {50, 50, 100, 100})), TextureSide(50));
    EXPECT_EQ(Width(cache.Sprite("flag", {60, 40, 60, 40})), TextureSide(60));
    EXPECT_EQ(cache.RasterisedCount(), 4);
    // Not drawn for far longer than an unused texture lives: kept all the same.
    for (int i = 0; i < 400; ++i)
        cache.EndFrame();
    EXPECT_EQ(cache.TextureCount(), 4);
    // The next scene shows none of them: they go once unused for a while.
    cache.PrepareScene({}, 1.0f);
    for (int i = 0; i < 400; ++i)
        cache.EndFrame();
    EXPECT_EQ(cache.TextureCount(), 0);
}

// A size a picture settles at while the scene plays is made on another thread: the
// nearest texture is drawn meanwhile, and the new one from the frame after it arrives.
TEST_F(SpriteTextures, ASizeSettledAtWhilePlayingIsMadeOnAnotherThread) {
    SpriteCache cache(renderer, Fixture());
    cache.PrepareScene({{false, "ring", {100, 100, 100, 100}}}, 1.0f);
    cache.EndFrame();
    cache.FinishScene();
    ASSERT_EQ(cache.RasterisedCount(), 1);
    const DrawSize grown{150, 150, 100, 100};
    bool asked = false;
    for (int frame = 0; frame < 20 && !asked; ++frame) {
        EXPECT_EQ(Width(cache.Sprite("ring", grown)), TextureSide(100)) << "frame " << frame;
        EXPECT_EQ(cache.RasterisedCount(), 1) << "rasterised while drawing, frame " << frame;
        cache.EndFrame();
        // On a busy machine the other thread may be done within this very call.
        asked = cache.ResizesWaiting() || cache.RasterisedCount() == 2;
    }
    ASSERT_TRUE(asked) << "the settled size was never asked for";
    for (int i = 0; i < 5000 && cache.ResizesWaiting(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        cache.EndFrame();
    }
    EXPECT_EQ(cache.RasterisedCount(), 2);
    EXPECT_EQ(Width(cache.Sprite("ring", grown)), TextureSide(150));
}

} // namespace
} // namespace wl::desktop

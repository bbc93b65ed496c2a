// The desktop window, run under a virtual display (Xvfb): its screenshots show
// the scenes drawn right, letterboxed, at the window's size. Skipped, with the
// reason, when Xvfb or the built window is missing.
#include "engine/platform/Png.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int r, g, b;
};

// The window program of the same build: tests/../frontends/desktop/wardlark.
fs::path WindowProgram() {
    std::error_code ec;
    const fs::path self = fs::canonical("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path().parent_path() / "frontends/desktop/wardlark";
}

bool HaveXvfb() {
    return std::system("command -v Xvfb >/dev/null 2>&1") == 0;
}

// Runs its arguments on a virtual display of their own. Xvfb picks a free
// display number itself (-displayfd), so tests running in parallel never race
// for one the way "xvfb-run -a" does.
constexpr const char* kOwnDisplayScript = R"sh(#!/bin/sh
folder=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1400x1400x24 -nolisten tcp 3>"$folder/display" 2>"$folder/xvfb.log" &
server=$!
tries=0
while [ ! -s "$folder/display" ] && [ $tries -lt 200 ]; do sleep 0.05; tries=$((tries + 1)); done
if [ ! -s "$folder/display" ]; then
    echo "the virtual display did not start:"; cat "$folder/xvfb.log"
    kill $server 2>/dev/null; rm -rf "$folder"; exit 125
fi
DISPLAY=":$(head -n 1 "$folder/display")" "$@"
status=$?
kill $server 2>/dev/null
wait $server 2>/dev/null
rm -rf "$folder"
exit $status
)sh";

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        program = WindowProgram();
        if (!fs::exists(program))
            GTEST_SKIP() << "the desktop window was not built (" << program
                         << " is missing; configure with WARDLARK_DESKTOP=ON and SDL2 installed)";
        if (!HaveXvfb())
            GTEST_SKIP() << "Xvfb is missing (install the xvfb package to run the window "
                            "under a virtual display)";
        dir = fs::temp_directory_path() / ("wardlark-window-test-" + std::to_string(getpid()));
        fs::create_directories(dir);
        std::ofstream(dir / "own-display.sh") << kOwnDisplayScript;
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }

    // Runs the window under Xvfb with `arguments`; returns its exit code, output in `output`.
    int RunWindow(const std::string& arguments) {
        const fs::path log = dir / "output.txt";
        // The window loads the system's display, GL and bus libraries, which keep a
        // few allocations until the process ends; a sanitizer build must not count
        // them as the game's leaks.
        const std::string command = "ASAN_OPTIONS=detect_leaks=0 sh '" +
                                    (dir / "own-display.sh").string() + "' '" + program.string() +
                                    "' --data-dir '" + (dir / "data").string() + "' " + arguments +
                                    " >'" + log.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        output = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    wl::RgbaImage Shot(const fs::path& file) {
        auto png = wl::Png::Read(file);
        EXPECT_TRUE(png.ok) << png.error << "\n" << output;
        return png.value;
    }

    static std::string Fixture() {
        return std::string(WARDLARK_TEST_FIXTURES) + "/frontends/desktop/fixture";
    }

    fs::path program, dir;
    std::string output;
};

Rgb At(const wl::RgbaImage& image, int x, int y) {
    const std::uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2]};
}

// Checks the pixel at (x, y) (from the top-left corner) against a colour, within `tolerance`.
void ExpectColour(const wl::RgbaImage& image, int x, int y, Rgb want, const char* what,
                  int tolerance = 4) {
    ASSERT_TRUE(x >= 0 && y >= 0 && x < image.width && y < image.height) << what;
    const Rgb got = At(image, x, y);
    EXPECT_TRUE(std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                std::abs(got.b - want.b) <= tolerance)
        << what << " at (" << x << ", " << y << "): got " << got.r << "," << got.g << "," << got.b
        << ", want " << want.r << "," << want.g << "," << want.b;
}

// Whether any pixel of the box is darker than `level` in every channel.
bool HasDarkPixel(const wl::RgbaImage& image, int x0, int y0, int x1, int y1, int level = 60) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb c = At(image, x, y);
            if (c.r < level && c.g < level && c.b < level) return true;
        }
    return false;
}

constexpr Rgb kBackground{192, 224, 255};
constexpr Rgb kBar{38, 30, 52};

TEST_F(Window, ScreenshotOfTheMainMenuHasTheWindowsSizeAndAPicture) {
    const fs::path file = dir / "menu.png";
    ASSERT_EQ(RunWindow("--scene MainScene --frames 60 --size 720x1280 --screenshot '" +
                        file.string() + "'"),
              0)
        << output;
    const wl::RgbaImage image = Shot(file);
    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, 1280);
    // Not blank: several colours, none of them covering almost everything.
    std::set<std::uint32_t> colours;
    std::size_t sameAsCorner = 0;
    const Rgb corner = At(image, 0, 0);
    for (int y = 0; y < image.height; y += 4)
        for (int x = 0; x < image.width; x += 4) {
            const Rgb c = At(image, x, y);
            colours.insert(static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b));
            if (c.r == corner.r && c.g == corner.g && c.b == corner.b) ++sameAsCorner;
        }
    EXPECT_GT(colours.size(), 8u);
    EXPECT_LT(sameAsCorner, static_cast<std::size_t>(image.width / 4 * image.height / 4 * 0.98));
}

// The second start rasterises the first frame's pictures while the window opens,
// from the note the first run left, and finds its large pictures in the picture
// cache; a damaged note or cache file is ignored. The first frame looks the same
// every time.
TEST_F(Window, TheFirstFrameIsTheSameWithTheNoteAndCacheOfItsPicturesOrDamagedOnes) {
    const auto firstFrame = [&](const std::string& name) {
        const fs::path file = dir / (name + ".png");
        EXPECT_EQ(RunWindow("--frames 1 --size 720x1280 --screenshot '" + file.string() + "'"), 0)
            << output;
        return Shot(file);
    };
    const wl::RgbaImage fresh = firstFrame("fresh");
    const fs::path note = dir / "data" / "window-first-pictures.txt";
    const fs::path cache = dir / "data" / "picture-cache";
    ASSERT_TRUE(fs::exists(note)) << "the first run notes its first frame's pictures";
    ASSERT_FALSE(fs::is_empty(cache)) << "the first run keeps its large pictures";
    const wl::RgbaImage noted = firstFrame("noted");
    std::ofstream(note) << "sprites ../../../etc/passwd 10 10\nsprites splash_bg 99999 3\n"
                           "textures\nsprites splash_bg 851 1470 extra\nsprites logo -4 7\n"
                           "sprites logo 12 12\n";
    int damaged = 0;
    for (const auto& kept : fs::directory_iterator(cache)) {
        // Cut short, one of them with its magic intact.
        const auto size = fs::file_size(kept.path());
        fs::resize_file(kept.path(), damaged++ % 2 ? size / 2 : 3);
    }
    const wl::RgbaImage broken = firstFrame("damaged");
    ASSERT_EQ(fresh.width, noted.width);
    ASSERT_EQ(fresh.width, broken.width);
    EXPECT_TRUE(fresh.pixels == noted.pixels) << "the pictures made ahead or kept are the same";
    EXPECT_TRUE(fresh.pixels == broken.pixels) << "a damaged note or cache changes nothing";
}

// A first start makes its first frame's pictures while the window opens from the note the
// game ships for its scene; that note must be the one a first run writes, or the pictures
// made ahead do not match (the first frame is the same either way, only slower).
TEST_F(Window, TheShippedNotesOfTheFirstPicturesAreThoseAFirstRunWrites) {
    const fs::path assets = fs::path(WARDLARK_TEST_FIXTURES).parent_path() / "assets";
    for (const std::string scene : {"Start", "MainScene"}) {
        fs::remove_all(dir / "data");
        ASSERT_EQ(RunWindow("--frames 1 --size 720x1280" +
                            (scene == "Start" ? std::string() : " --scene " + scene)),
                  0)
            << output;
        std::ifstream written(dir / "data" / "window-first-pictures.txt");
        std::ifstream shipped(assets / "first-pictures" / (scene + ".txt"));
        ASSERT_TRUE(written && shipped) << scene;
        std::string w((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        std::string kept;
        for (std::string line; std::getline(shipped, line);)
            if (line.empty() || line[0] != '#') kept += line + "\n";
        EXPECT_EQ(kept, w) << "assets/first-pictures/" << scene
                           << ".txt is out of date: copy the lines above from a first run ("
                              "wardlark --frames 1 --size 720x1280 --scene "
                           << scene << " --data-dir NEW_FOLDER, its window-first-pictures.txt)";
    }
}

// A person's window (no vsync on the virtual display) paces itself and draws a
// frame only when its picture changed: on a still scene nearly every frame is
// kept as it is on the screen.
TEST_F(Window, APersonsWindowOnAStillSceneKeepsItsPicture) {
    // Closed by a signal after a while, as a person closes it.
    const fs::path person = dir / "person.sh";
    std::ofstream(person) << "#!/bin/sh\n'" << program.string()
                          << "' \"$@\" & game=$!\nsleep 4\nkill -TERM $game\nwait $game\n";
    fs::permissions(person, fs::perms::owner_all, fs::perm_options::add);
    program = person;
    ASSERT_EQ(RunWindow("--assets '" + Fixture() + "' --scene Still --size 720x1280"), 0) << output;
    int frames = 0, still = 0;
    const auto at = output.find("window: ");
    ASSERT_NE(at, std::string::npos) << output;
    ASSERT_EQ(
        std::sscanf(output.c_str() + at, "window: %d frames, %d of them still", &frames, &still), 2)
        << output;
    EXPECT_GT(frames, 5) << output;
    EXPECT_LE(frames, 60 * 4 + 60) << "paced at 60 frames a second\n" << output;
    EXPECT_GE(still, frames - 10) << output;
}

TEST_F(Window, DrawsInDrawingOrderWithAlphaRotationScaleSpritesTextAndParticles) {
    const fs::path file = dir / "check.png";
    ASSERT_EQ(RunWindow("--assets '" + Fixture() +
                        "' --scene RenderCheck --frames 10 --size 720x1280 --screenshot '" +
                        file.string() + "'"),
              0)
        << output;
    const wl::RgbaImage img = Shot(file);
    ASSERT_EQ(img.width, 720);
    ASSERT_EQ(img.height, 1280);
    // Canvas (u, v) from the centre is pixel (360 + u, 640 - v) here.
    ExpectColour(img, 5, 5, kBackground, "background");
    ExpectColour(img, 210, 240, {255, 0, 0}, "red square");
    ExpectColour(img, 160, 240, {0, 0, 0}, "marker of the higher sorting order, listed first");
    ExpectColour(img, 560, 240, {96, 240, 128}, "green at half alpha over the background");
    ExpectColour(img, 360, 240, kBackground, "the ring's transparent middle");
    ExpectColour(img, 360 + 65, 240, {255, 136, 0}, "the ring sprite");
    ExpectColour(img, 160 + 49, 540 - 49, {0, 0, 255}, "bar turned 45 degrees anticlockwise");
    ExpectColour(img, 160 + 85, 540, kBackground, "where the bar would be unturned");
    ExpectColour(img, 560 + 45, 540 - 45, {255, 255, 0}, "square inside a parent scaled 2x");
    ExpectColour(img, 560 + 60, 540 - 60, kBackground, "beyond the scaled square");
    ExpectColour(img, 135, 1200, {0, 0, 255}, "a mirrored sprite's right half on the left");
    ExpectColour(img, 185, 1200, {255, 0, 0}, "a mirrored sprite's left half on the right");
    ExpectColour(img, 560, 1200, {0, 255, 255}, "a skewed quad");
    ExpectColour(img, 560 + 25, 1200 - 25, kBackground, "beside the skewed quad's corner");
    ExpectColour(img, 360, 1090, {0, 0, 255}, "the higher canvas over the particles");
    ExpectColour(img, 360 + 14, 1090, {255, 255, 255}, "particles over their own canvas", 40);
    // Text: "Hello / World" in the upper left of its box, "Bye" in the lower right.
    EXPECT_TRUE(HasDarkPixel(img, 60, 740, 300, 800)) << "upper-left text";
    EXPECT_TRUE(HasDarkPixel(img, 560, 880, 660, 940)) << "lower-right text";
    EXPECT_FALSE(HasDarkPixel(img, 380, 740, 660, 860)) << "nothing in the upper right";
    EXPECT_FALSE(HasDarkPixel(img, 60, 880, 300, 940)) << "nothing in the lower left";
}

TEST_F(Window, AWideWindowShowsThePictureBetweenBarsAndClipsWhatLiesBeyond) {
    const fs::path file = dir / "wide.png";
    ASSERT_EQ(RunWindow("--assets '" + Fixture() +
                        "' --scene RenderCheck --frames 10 --size 1000x1280 --screenshot '" +
                        file.string() + "'"),
              0)
        << output;
    const wl::RgbaImage img = Shot(file);
    ASSERT_EQ(img.width, 1000);
    ASSERT_EQ(img.height, 1280);
    ExpectColour(img, 20, 640, kBar, "left bar");
    ExpectColour(img, 139, 640, kBar, "last column of the left bar");
    ExpectColour(img, 140, 640, kBackground, "first column of the picture");
    ExpectColour(img, 859, 640, kBackground, "last column of the picture");
    ExpectColour(img, 860, 640, kBar, "first column of the right bar");
    ExpectColour(img, 140 + 360 + 420, 640, kBar, "an object beyond the canvas stays hidden");
    ExpectColour(img, 140 + 210, 240, {255, 0, 0}, "the red square, moved with the picture");
}

TEST_F(Window, PlaysAScriptTakesItsScreenshotsAndReportsAFailedCheck) {
    const fs::path script = dir / "play.txt";
    const fs::path shot = dir / "scripted.png";
    std::ofstream(script) << "wait 0.1\n"
                             "tap @Canvas/Red\n"
                             "screenshot "
                          << shot.string()
                          << "\n"
                             "expect scene RenderCheck\n"
                             "expect active Canvas/Missing\n";
    EXPECT_EQ(RunWindow("--assets '" + Fixture() +
                        "' --scene RenderCheck --size 360x640 --script '" + script.string() + "'"),
              1)
        << output;
    const wl::RgbaImage img = Shot(shot);
    EXPECT_EQ(img.width, 360);
    EXPECT_EQ(img.height, 640);
    EXPECT_NE(output.find("line 2: tap @Canvas/Red -> (80, 520)"), std::string::npos) << output;
    EXPECT_NE(output.find("line 4: expect scene RenderCheck: ok"), std::string::npos) << output;
    EXPECT_NE(output.find("checks: 1 passed; problems: 1"), std::string::npos) << output;
}

TEST(WindowWithoutDisplay, SaysHowToRunHeadlessOrUnderXvfbAndFails) {
    const fs::path program = WindowProgram();
    if (!fs::exists(program)) GTEST_SKIP() << "the desktop window was not built";
    const fs::path log =
        fs::temp_directory_path() / ("wardlark-no-display-" + std::to_string(getpid()) + ".txt");
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" +
                                program.string() + "' --frames 1 >'" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove(log);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(text.str().find("wardlark-headless"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("xvfb-run -a"), std::string::npos) << text.str();
}

} // namespace

// The desktop game: a portrait window drawing the engine's scenes with SDL2.
// See the README ("Running the game") for the options and the script format.
#include "Game.h"
#include "Options.h"
#include "engine/core/Version.h"
#include "game/shell/Boot.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
// Tells how to run without a display: headless, or under a virtual one.
void ExplainNoDisplay(const char* argv0, const char* why) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", ec);
    const std::filesystem::path desktop = ec ? std::filesystem::path(argv0) : self;
    // Installed, the runner is beside the window; in the build folder, in headless/.
    std::filesystem::path headless = desktop.parent_path() / "wardlark-headless";
    if (!std::filesystem::exists(headless, ec))
        headless = desktop.parent_path().parent_path() / "headless" / "wardlark-headless";
    std::fprintf(stderr,
                 "wardlark: there is no display to open the window on (%s).\n"
                 "Run the game headless:\n"
                 "  %s --scene MainScene --frames 600\n"
                 "  %s --script FILE\n"
                 "or in the window on a virtual display:\n"
                 "  xvfb-run -a %s --frames 60 --screenshot /tmp/wardlark.png\n",
                 why, headless.c_str(), headless.c_str(), desktop.c_str());
}
} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = wl::desktop::ParseOptions(argc, argv, &error);
    if (!options) {
        std::fprintf(stderr, "wardlark: %s\n%s", error.c_str(), wl::desktop::UsageText().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(wl::desktop::UsageText().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("wardlark %s\n", wl::Version());
        return 0;
    }
    // The assets first: without them there is nothing to show, display or not.
    if (const auto problem = wardlark::Boot(options->boot).UseAssets()) {
        std::fprintf(stderr, "wardlark: %s\n", problem->c_str());
        return 1;
    }
    // One pointer: touches come as finger events, not as copies of mouse events.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        ExplainNoDisplay(argv[0], SDL_GetError());
        return 3;
    }
    // Without a display SDL falls back to drivers that show nothing; they are used
    // only when asked for by name (SDL_VIDEODRIVER=offscreen).
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
        !std::getenv("SDL_VIDEODRIVER")) {
        ExplainNoDisplay(argv[0], ("only SDL's " + driver + " video driver is available").c_str());
        SDL_Quit();
        return 3;
    }
    // The sound starts with the game (RunGame), while the window opens.
    if (TTF_Init() != 0) std::fprintf(stderr, "wardlark: no text: %s\n", TTF_GetError());
    const int code = wl::desktop::RunGame(*options);
    TTF_Quit();
    SDL_Quit();
    return code;
}

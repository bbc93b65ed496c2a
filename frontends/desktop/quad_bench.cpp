// A bare SDL2 loop drawing N textured quads per frame, to compare the game's
// frame times with (wardlark --timing runs the same loop on the quads of its
// own last frame). Usage: wardlark-quad-bench [--quads N] [--quad WxH] [--size WxH] [--frames F]
// [--first-frame]. With --first-frame it is the bare SDL2 start that the game's start
// is measured against: it draws one frame, prints when that frame was presented
// (FirstPresent.h) and exits.
#include "BareQuadLoop.h"
#include "FirstPresent.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    int quads = 60, frames = 600, width = 720, height = 1280, quadW = 160, quadH = 160;
    bool firstFrame = false;
    for (int i = 1; i < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--first-frame") {
            firstFrame = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "option %s needs a value\n", a.c_str());
            return 2;
        }
        if (a == "--quads")
            quads = std::atoi(argv[i + 1]);
        else if (a == "--frames")
            frames = std::atoi(argv[i + 1]);
        else if (a == "--size")
            std::sscanf(argv[i + 1], "%dx%d", &width, &height);
        else if (a == "--quad")
            std::sscanf(argv[i + 1], "%dx%d", &quadW, &quadH);
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (firstFrame) frames = 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no display: %s (try xvfb-run -a)\n", SDL_GetError());
        return 3;
    }
    SDL_Window* window = SDL_CreateWindow("quad bench", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer)
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "cannot make a renderer: %s\n", SDL_GetError());
        return 1;
    }
    // The quads are spread over the window in a grid, like a scene's pictures.
    std::vector<SDL_FRect> rects;
    for (int q = 0; q < quads; ++q)
        rects.push_back({static_cast<float>((q * 97) % std::max(1, width - quadW)),
                         static_cast<float>((q * 173) % std::max(1, height - quadH)),
                         static_cast<float>(quadW), static_cast<float>(quadH)});
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    const double seconds = wl::desktop::BareQuadLoop(renderer, rects, frames);
    // BareQuadLoop returns right after its one frame's present.
    if (firstFrame) wl::desktop::PrintFirstPresent(wl::desktop::MonotonicSeconds());
    std::printf("%d frames of %d textured %d x %d quads at %d x %d (%s): %.3f ms per frame\n",
                frames, quads, quadW, quadH, width, height, info.name, seconds * 1000);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

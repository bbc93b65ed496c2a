/*
 * Times plain SDL2 drawing: one frame clears the output, copies a texture into each rectangle and
 * presents, all between two performance counter readings. BareQuadLoop builds a BareQuadFrames,
 * empties the event queue before each frame and averages the returned seconds, so texture making
 * and event polling stay outside the measured time.
 */
#include "BareQuadLoop.h"

#include <algorithm>
#include <cstdint>

namespace wl::desktop {
namespace {
constexpr int kSide = 256;

// A soft-edged, partly transparent gradient, like a sprite with an outline.
SDL_Texture* MakeTexture(SDL_Renderer* renderer) {
    std::vector<std::uint8_t> pixels(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            std::uint8_t* p = &pixels[(static_cast<size_t>(y) * kSide + x) * 4];
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 200;
            const int edge = std::min({x, y, kSide - 1 - x, kSide - 1 - y});
            // Alpha climbs 16 per pixel from the nearest border: 0 on the border itself, 80 five
            // pixels in, and 255 from sixteen pixels in, where 256 is capped.
            p[3] = static_cast<std::uint8_t>(std::min(255, edge * 16));
        }
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, pixels.data(), kSide * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}
} // namespace

BareQuadFrames::BareQuadFrames(SDL_Renderer* renderer)
    : renderer_(renderer), texture_(MakeTexture(renderer)) {}

BareQuadFrames::~BareQuadFrames() {
    if (texture_) SDL_DestroyTexture(texture_);
}

double BareQuadFrames::Frame(const std::vector<SDL_FRect>& quads,
                             const std::vector<SDL_Texture*>* textures) {
    // The lengths must match because the loop below indexes both lists with the same i; a mismatch
    // draws and presents nothing.
    if (!texture_ || (textures && textures->size() != quads.size())) return 0;
    const Uint64 start = SDL_GetPerformanceCounter();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 38, 30, 52, 255);
    SDL_RenderClear(renderer_);
    SDL_SetTextureColorMod(texture_, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture_, 255);
    for (size_t i = 0; i < quads.size(); ++i)
        SDL_RenderCopyF(renderer_, textures ? (*textures)[i] : texture_, nullptr, &quads[i]);
    SDL_RenderPresent(renderer_);
    return static_cast<double>(SDL_GetPerformanceCounter() - start) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

double BareQuadLoop(SDL_Renderer* renderer, const std::vector<SDL_FRect>& quads, int frames,
                    const std::vector<SDL_Texture*>* textures) {
    if (frames <= 0) return 0;
    BareQuadFrames bare(renderer);
    double seconds = 0;
    for (int f = 0; f < frames; ++f) {
        for (SDL_Event e; SDL_PollEvent(&e);) {
        }
        seconds += bare.Frame(quads, textures);
    }
    // A frame that could not draw added 0 but still counts in the divisor.
    return seconds / frames;
}

} // namespace wl::desktop

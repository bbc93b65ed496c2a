#pragma once
// The yardstick for the renderer's speed: a bare SDL2 loop that draws given
// rectangles (SDL_RenderCopyF) and presents, frame after frame.
#include <SDL.h>

#include <vector>

namespace wl::desktop {

// One bare frame at a time, so its frames can be interleaved with the game's
// (the same window, the same moment, the same load on the machine).
class BareQuadFrames {
public:
    explicit BareQuadFrames(SDL_Renderer* renderer);
    ~BareQuadFrames();
    BareQuadFrames(const BareQuadFrames&) = delete;
    BareQuadFrames& operator=(const BareQuadFrames&) = delete;

    // Clears, draws `quads` (output pixels), each with its texture from `textures` when
    // given (same length), else with one small texture made here, and presents.
    // Returns the seconds it took (0 when it cannot draw).
    double Frame(const std::vector<SDL_FRect>& quads,
                 const std::vector<SDL_Texture*>* textures = nullptr);

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
};

// Runs `frames` frames of `quads` and returns the average seconds per frame.
double BareQuadLoop(SDL_Renderer* renderer, const std::vector<SDL_FRect>& quads, int frames,
                    const std::vector<SDL_Texture*>* textures = nullptr);

} // namespace wl::desktop

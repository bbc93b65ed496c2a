#pragma once
// The yardstick for the renderer's speed: a bare SDL2 loop that draws given
// rectangles (SDL_RenderCopyF) and presents, frame after frame.
#include <SDL.h>

#include <vector>

namespace wl::desktop {

// Runs `frames` frames of `quads` (output pixels) and returns the average seconds per frame.
// Each quad is drawn with its texture from `textures` when given (same length), else
// with one small texture made here.
double BareQuadLoop(SDL_Renderer* renderer, const std::vector<SDL_FRect>& quads, int frames,
                    const std::vector<SDL_Texture*>* textures = nullptr);

} // namespace wl::desktop

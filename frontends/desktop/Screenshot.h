#pragma once
// Writes what the renderer has drawn so far (the whole window) to a PNG file.
#include <SDL.h>

#include <string>

namespace wl::desktop {

// Reads the renderer's pixels and writes them to `file`; false with `error` on failure.
bool WriteScreenshot(SDL_Renderer* renderer, const std::string& file, std::string* error);

} // namespace wl::desktop

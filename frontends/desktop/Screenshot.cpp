/*
 * Copies the current render target into memory and saves it as a PNG, stopping at the first step
 * that fails.
 */
#include "Screenshot.h"

#include "engine/platform/Png.h"

namespace wl::desktop {

bool WriteScreenshot(SDL_Renderer* renderer, const std::string& file, std::string* error) {
    int w = 0, h = 0;
    // An empty output counts as a failure too.
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    RgbaImage image(w, h);
    // Rows are packed without padding: 720 pixels wide gives 2880 bytes a row.
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(),
                             w * 4) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // The window is opaque; some renderers leave the alpha byte undefined.
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        image.pixels[i] = 255;
    const Status written = Png::Write(file, image);
    if (!written.ok && error) *error = written.error;
    return written.ok;
}

} // namespace wl::desktop

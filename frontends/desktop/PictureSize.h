#pragma once
// How large a picture is drawn, and the size of the textures made for it.
namespace wl::desktop {

// How large a picture is drawn: on the screen now, and without the scales above
// it (its rectangle at the canvas's scale). Pixels.
struct DrawSize {
    float width = 0, height = 0;
    float unscaledWidth = 0, unscaledHeight = 0;
};

// Texture sides step by 20 %: the step at or above `pixels` (1 to 4096).
int TextureSide(float pixels);

struct TextureSize {
    int width = 0, height = 0;
};
// The size of a picture's first texture: at least its unscaled size, so that a
// picture that grows into view is sharp when it arrives.
TextureSize FirstTextureSize(const DrawSize& size);

} // namespace wl::desktop

#pragma once
// A picture in memory: 8-bit red, green, blue, alpha per pixel, straight (not
// premultiplied) alpha, rows from the top row down, no padding between rows.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wl {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4 bytes

    RgbaImage() = default;
    RgbaImage(int width, int height)
        : width(width), height(height),
          pixels(width > 0 && height > 0
                     ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4
                     : 0) {}

    // The four bytes of pixel (x, y); x and y must be inside the picture.
    std::uint8_t* At(int x, int y) { return pixels.data() + Offset(x, y); }
    const std::uint8_t* At(int x, int y) const { return pixels.data() + Offset(x, y); }

private:
    std::size_t Offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)) *
               4;
    }
};

} // namespace wl

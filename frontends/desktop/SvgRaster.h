#pragma once
// SVG sprites rasterised with librsvg and cairo into straight-alpha RGBA
// pixels (librsvg is loaded when first needed, see PreloadSvgLibrary). A document is parsed once
// and rendered at any size: sprites are drawn again whenever their size on screen changes
// noticeably.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wl::desktop {

// Starts loading the SVG library on another thread, so that the first picture does not
// wait for it (it is loaded when first needed otherwise).
void PreloadSvgLibrary();

struct RasterImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // straight alpha, top row first
};

class SvgDocument {
public:
    // Reads and parses `file`; nullopt (and `error`) when it cannot.
    static std::optional<SvgDocument> Open(const std::string& file, std::string* error);

    // The document's own size in its user units.
    double Width() const { return width_; }
    double Height() const { return height_; }

    // The whole document stretched to width x height pixels (each clamped to 1..4096).
    std::optional<RasterImage> Rasterise(int width, int height, std::string* error) const;
    // The same into `image`, whose pixels' room is reused (nothing allocated when it is
    // large enough); false (and `error`) when it cannot.
    bool RasteriseInto(RasterImage& image, int width, int height, std::string* error) const;

private:
    struct HandleDeleter {
        void operator()(void* handle) const;
    };
    std::unique_ptr<void, HandleDeleter> handle_;
    std::string file_;
    double width_ = 0, height_ = 0;
};

} // namespace wl::desktop

#pragma once
// Rasterised pictures kept on disk between runs (the app data folder's
// "picture-cache"), so a large picture that took a long time to render comes
// back in a few milliseconds when its scene opens again. A picture is found by
// the bytes of its SVG file, the SVG library's version and the size it is
// rasterised at: an edited picture is simply not found. The pixels are stored
// exactly, LZ4-compressed with a checksum (a picture of 1280 rows decodes in a
// millisecond or two, gradients included). A damaged, truncated or foreign file
// is not used: it is reported, removed, and the picture rasterised again. Files
// of an older format are removed when the cache opens. Only
// large pictures are kept, and those of the window's first frame (so that a
// start reads them all and renders none), and the folder is emptied when it
// grows past a bound.
#include "SvgRaster.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wl::desktop {

class RasterCache {
public:
    // Pictures of fewer pixels are quick to render and not kept (unless asked).
    static constexpr int kMinPixels = 256 * 256;
    static constexpr std::uintmax_t kMaxBytes = 96u << 20;

    // An empty folder disables the cache.
    explicit RasterCache(std::filesystem::path folder);

    // Whether it keeps anything (its folder could be made).
    bool Enabled() const { return !folder_.empty(); }
    // What identifies a document's pictures: a hash of its file's bytes (0 when unreadable).
    static std::uint64_t DocumentKey(const std::string& svgFile);
    // The picture of `document` at width x height, when kept. Safe on any thread.
    std::optional<RasterImage> Find(std::uint64_t document, int width, int height) const;
    // Whether it holds a file for that picture (without reading it).
    bool Holds(std::uint64_t document, int width, int height) const;
    // Keeps a picture just rasterised: a large one, or any with `evenSmall`.
    void Keep(std::uint64_t document, const RasterImage& image, bool evenSmall = false) const;

    // The same three through buffers a worker keeps (file bytes, file names) and into
    // pixels it keeps, whose room is reused: nothing is allocated once they are large
    // enough.
    struct Buffers {
        std::string bytes, file, part;
    };
    static std::uint64_t DocumentKey(const std::string& svgFile, Buffers& buffers);
    bool FindInto(std::uint64_t document, int width, int height, RasterImage& image,
                  Buffers& buffers) const;
    void Keep(std::uint64_t document, const RasterImage& image, Buffers& buffers,
              bool evenSmall = false) const;

    // The file format, for tests: the bytes of an image and back (nullopt when damaged,
    // with the reason in `why`).
    static std::string Encode(const RasterImage& image);
    static std::optional<RasterImage> Decode(std::string_view bytes, std::string* why = nullptr);
    // The same into `out` / `image`, whose room is reused (false when it cannot).
    static bool EncodeInto(const RasterImage& image, std::string& out);
    static bool DecodeInto(std::string_view bytes, RasterImage& image, std::string* why = nullptr);
    // The file a picture is kept in.
    std::filesystem::path File(std::uint64_t document, int width, int height) const;

private:
    std::filesystem::path folder_;
};

} // namespace wl::desktop

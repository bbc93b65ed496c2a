#pragma once
// The pictures of the window's first frame, rasterised while the window opens.
//
// At the end of a run's first frame the window notes which pictures it
// rasterised and at what sizes (window-first-pictures.txt in the app data
// folder); the next start reads the note and, on other threads while the
// display and the renderer are being set up, reads those pictures from the
// picture cache (RasterCache.h) or rasterises those it does not hold, so the
// first frame only uploads them. A note that does not match what is drawn
// costs nothing: a picture is used only at the very size it was made for.
#include "RasterCache.h"
#include "SvgRaster.h"

#include <cstdint>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace wl::desktop {

struct FirstPicture {
    std::string folder; // "sprites" or "textures"
    std::string name;
    int width = 0, height = 0;
    std::uint64_t document = 0;       // its SVG file's key in the picture cache (0: unknown)
    std::optional<SvgDocument> svg;   // once read (pictures found in the cache are not read)
    std::optional<RasterImage> image; // once rasterised or found in the cache
};

// The note's pictures, and the note's text for a list (one "folder name width height" a line).
std::vector<FirstPicture> ParseFirstPictures(const std::string& text);
std::string FirstPicturesText(const std::vector<FirstPicture>& pictures);

class FirstPictures {
public:
    // Starts making the pictures of the note in the app data folder, from `assetsRoot`,
    // found in `disk` when it holds them (it may be null, and must outlive Take).
    void Start(const std::string& assetsRoot, const RasterCache* disk);
    // Whether Start found a note of pictures to make.
    bool Noted() const { return !pictures_.empty() || !threads_.empty(); }
    // Waits for them and hands them over (each at most once).
    std::vector<FirstPicture> Take();
    // Writes the note when `drawn` differs from the one read at the start.
    void Note(const std::vector<FirstPicture>& drawn);
    ~FirstPictures();

private:
    std::vector<FirstPicture> pictures_;
    std::vector<std::thread> threads_;
    std::string noted_; // the note's text as read
};

} // namespace wl::desktop

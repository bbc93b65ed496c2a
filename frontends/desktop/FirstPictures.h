#pragma once
// The pictures of the window's first frame, rasterised while the window opens.
//
// At the end of a run's first frame the window notes which pictures it
// rasterised and at what sizes (window-first-pictures.txt in the app data
// folder); the next start reads the note and rasterises them on other threads
// while the display and the renderer are being set up, so the first frame only
// uploads them. A note that does not match what is drawn costs nothing: a
// picture is used only at the very size it was made for.
#include "SvgRaster.h"

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace wl::desktop {

struct FirstPicture {
    std::string folder; // "sprites" or "textures"
    std::string name;
    int width = 0, height = 0;
    std::optional<SvgDocument> svg;   // once read
    std::optional<RasterImage> image; // once rasterised
};

// The note's pictures, and the note's text for a list (one "folder name width height" a line).
std::vector<FirstPicture> ParseFirstPictures(const std::string& text);
std::string FirstPicturesText(const std::vector<FirstPicture>& pictures);

class FirstPictures {
public:
    // Starts rasterising the pictures of the note in the app data folder, from `assetsRoot`.
    void Start(const std::string& assetsRoot);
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

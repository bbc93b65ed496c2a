#pragma once
// Where the game's picture sits in a window: as large as fits with its aspect
// kept, centred, with bars on the two other sides. The render resolution the
// start scene picks (720 x 1280 on every tall phone) is presented this way,
// never stretched.
namespace wardlark {

struct PresentRect {
    int x = 0; // from the window's left edge, pixels
    int y = 0; // from the window's bottom edge, pixels
    int width = 0;
    int height = 0;
    bool operator==(const PresentRect&) const = default;
};

// A window or picture without area gives the whole window (with an error line).
PresentRect FitKeepingAspect(int windowWidth, int windowHeight, int pictureWidth,
                             int pictureHeight);

} // namespace wardlark

#pragma once
// What the frames cost (--timing): the engine's frame without drawing, the
// drawing, and presenting, averaged over the frames after a short warm-up
// (the first frames rasterise the pictures); and, interleaved with them in the
// same run, the frames of a bare SDL2 loop drawing the same quads.
#include <cstdint>
#include <string>

namespace wl::desktop {

class FrameTiming {
public:
    // One frame: seconds in the engine step (its drawing included), in drawing
    // (recording and playing the renderer calls), in presenting.
    void Add(double step, double draw, double present);
    // A bare loop's frame that followed the game's last frame: the same quads with the
    // very textures drawn, or with one small texture.
    void AddBare(bool sameTextures, double seconds);
    int Frames() const { return counted_; }
    double AverageFrame() const; // seconds
    // The report lines.
    std::string Report(const std::string& scene, const std::string& renderer, int quads,
                       int textures, int rasterised) const;

private:
    int seen_ = 0;
    int counted_ = 0;
    double step_ = 0, draw_ = 0, present_ = 0, slowest_ = 0;
    int bareSameCounted_ = 0, bareOneCounted_ = 0;
    double bareSame_ = 0, bareOne_ = 0;
};

// The first frames of a run are left out of the averages.
constexpr int kTimingWarmUpFrames = 30;

} // namespace wl::desktop

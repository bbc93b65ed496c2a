#include "FrameTiming.h"

#include <fmt/format.h>

#include <algorithm>

namespace wl::desktop {

void FrameTiming::Add(double step, double draw, double present) {
    if (seen_++ < kTimingWarmUpFrames) return;
    ++counted_;
    step_ += step - draw;
    draw_ += draw;
    present_ += present;
    slowest_ = std::max(slowest_, step + present);
}

double FrameTiming::AverageFrame() const {
    return counted_ ? (step_ + draw_ + present_) / counted_ : 0;
}

std::string FrameTiming::Report(const std::string& scene, const std::string& renderer, int quads,
                                int textures, int rasterised) const {
    if (counted_ == 0)
        return fmt::format("timing: fewer than {} frames ran; nothing to report\n",
                           kTimingWarmUpFrames + 1);
    const double ms = 1000.0 / counted_;
    std::string out = fmt::format("timing: {} frames of '{}' after {} warm-up frames ({})\n",
                                  counted_, scene, kTimingWarmUpFrames, renderer);
    out += fmt::format("  engine frame without drawing  {:8.3f} ms\n", step_ * ms);
    out += fmt::format("  drawing (layout, draw calls)  {:8.3f} ms\n", draw_ * ms);
    out += fmt::format("  overlays and present          {:8.3f} ms\n", present_ * ms);
    out += fmt::format("  whole frame                   {:8.3f} ms (slowest {:.3f} ms)\n",
                       AverageFrame() * 1000, slowest_ * 1000);
    out += fmt::format("  last frame: {} quads, {} textures; {} pictures rasterised in the run\n",
                       quads, textures, rasterised);
    return out;
}

} // namespace wl::desktop

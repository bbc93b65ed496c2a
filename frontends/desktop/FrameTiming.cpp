/*
 * Sums the seconds spent in each part of a frame and turns the sums into averages only when asked.
 * Add comes first for each frame and alone moves the warm-up count; AddBare follows it and relies
 * on that count to skip the same frames. Report then prints the averages in milliseconds and, when
 * both kinds of bare frame were timed, compares them with the game's.
 */
#include "FrameTiming.h"

#include <fmt/format.h>

#include <algorithm>

namespace wl::desktop {

void FrameTiming::Add(double step, double draw, double present) {
    // With 30 warm-up frames, calls 1 to 30 return here and the 31st is the first counted.
    if (seen_++ < kTimingWarmUpFrames) return;
    ++counted_;
    step_ += step;
    draw_ += draw;
    present_ += present;
    // The three parts are added up here, so step must not contain the drawing time, or it would
    // count twice.
    slowest_ = std::max(slowest_, step + draw + present);
}

void FrameTiming::AddBare(bool sameTextures, double seconds) {
    // Add has already counted this frame, hence <= here: after the 31st Add, seen_ is 31 and its
    // bare frame counts.
    if (seen_ <= kTimingWarmUpFrames) return;
    if (sameTextures) {
        ++bareSameCounted_;
        bareSame_ += seconds;
    } else {
        ++bareOneCounted_;
        bareOne_ += seconds;
    }
}

double FrameTiming::AverageFrame() const {
    return counted_ ? (step_ + draw_ + present_) / counted_ : 0;
}

std::string FrameTiming::Report(const std::string& scene, const std::string& renderer, int quads,
                                int textures, int rasterised) const {
    if (counted_ == 0)
        return fmt::format("timing: fewer than {} frames of '{}' ran ({}); nothing to report\n",
                           kTimingWarmUpFrames + 1, scene, renderer);
    // Turns a sum of seconds into average milliseconds: 0.12 s over 60 frames gives 2 ms.
    const double ms = 1000.0 / counted_;
    std::string out = fmt::format("timing: {} frames of '{}' after {} warm-up frames ({})\n",
                                  counted_, scene, kTimingWarmUpFrames, renderer);
    out += fmt::format("  engine frame without drawing  {:8.3f} ms\n", step_ * ms);
    out += fmt::format("  drawing (draw list to calls)  {:8.3f} ms\n", draw_ * ms);
    out += fmt::format("  present                       {:8.3f} ms\n", present_ * ms);
    out += fmt::format("  whole frame                   {:8.3f} ms (slowest {:.3f} ms)\n",
                       AverageFrame() * 1000, slowest_ * 1000);
    out += fmt::format("  last frame: {} quads, {} textures; {} pictures rasterised in the run\n",
                       quads, textures, rasterised);
    // Both counts are divisors below, so the comparison needs at least one bare frame of each
    // kind.
    if (bareSameCounted_ == 0 || bareOneCounted_ == 0) return out;
    // The bare loop clears, draws and presents: it compares with drawing and presenting.
    const double drawn = (draw_ + present_) / counted_;
    const double same = bareSame_ / bareSameCounted_, one = bareOne_ / bareOneCounted_;
    out += fmt::format("  bare SDL2 loop, one of its frames after each of the game's ({} and {}), "
                       "the same quads:\n",
                       bareSameCounted_, bareOneCounted_);
    out += fmt::format("    one 256 x 256 texture        {:8.3f} ms\n", one * 1000);
    out += fmt::format("    the very textures drawn      {:8.3f} ms\n", same * 1000);
    out += fmt::format("  drawing and present vs the bare loop with the same textures: ratio "
                       "{:.2f} (goal: within 1.3); the whole frame: ratio {:.2f}\n",
                       same > 0 ? drawn / same : 0, same > 0 ? AverageFrame() / same : 0);
    return out;
}

} // namespace wl::desktop
